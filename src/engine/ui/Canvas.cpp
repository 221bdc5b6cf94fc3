/*
 * Scales canvases to the screen, keeps the shared list of enabled ones in drawing order, and works
 * out group settings and aspect ratios. Enabling or disabling a canvas edits that list, and
 * reading it sorts it again if a sortingOrder has changed. Group queries walk up from the node on
 * every call, while the fitter writes its result into the node's RectTransform.
 */
#include "engine/ui/Canvas.h"

#include "engine/App.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace Korvel::Engine
{

float Canvas::ScaleFactor() const
{
    float sw = static_cast<float>(std::max(1, Screen::Width()));
    float sh = static_cast<float>(std::max(1, Screen::Height()));
    float rw = std::max(1.0f, referenceResolution.x);
    float rh = std::max(1.0f, referenceResolution.y);
    float logW = std::log2(sw / rw);
    float logH = std::log2(sh / rh);
    // Blending logarithms makes equal ratios up and down cancel out. A 2160x1920 screen against
    // 1080x1920 at 0.5 blends 1 and 0 to 0.5, a scale of about 1.41.
    return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

Vector2 Canvas::Size() const
{
    float s = ScaleFactor();
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

bool Canvas::DrawnBefore(const Canvas* a, const Canvas* b)
{
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                              : a->m_EnableIndex < b->m_EnableIndex;
}

const std::vector<Canvas*>& Canvas::ActiveCanvases()
{
    // sortingOrder may be changed at any time, so the order is checked before it is handed out.
    if (!std::is_sorted(s_Enabled.begin(), s_Enabled.end(), DrawnBefore))
    {
        std::sort(s_Enabled.begin(), s_Enabled.end(), DrawnBefore);
    }
    return s_Enabled;
}

void Canvas::OnEnable()
{
    m_EnableIndex = s_EnableCount++;
    const auto& sorted = ActiveCanvases();
    // The index just taken is the highest, so this canvas lands last among equal sortingOrder
    // values; upper_bound relies on ActiveCanvases having sorted the list.
    s_Enabled.insert(std::upper_bound(sorted.begin(), sorted.end(), this, DrawnBefore), this);
}

void Canvas::OnDisable()
{
    s_Enabled.erase(std::remove(s_Enabled.begin(), s_Enabled.end(), this), s_Enabled.end());
}

namespace
{
// Calls fn on enabled groups from the node upward until fn returns false or a group ignores its
// parents; that last group still counts.
template <typename Fn> void ForGroups(const Node& node, Fn&& fn)
{
    for (const Node* n = &node; n; n = n->Parent())
    {
        if (auto* group = n->GetComponent<CanvasGroup>(); group && group->IsEnabled())
        {
            if (!fn(*group) || group->ignoreParentGroups)
            {
                return;
            }
        }
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const Node& node)
{
    float alpha = 1.0f;
    ForGroups(node,
              [&](const CanvasGroup& g)
              {
                  alpha *= Mathf::Clamp01(g.alpha);
                  return true;
              });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const Node& node)
{
    bool result = true;
    ForGroups(node,
              [&](const CanvasGroup& g)
              {
                  result = result && g.interactable;
                  return result;
              });
    return result;
}

void AspectRatioFitter::Refresh()
{
    auto* rt = GetNode().GetComponent<RectTransform>();
    if (!rt || aspectMode == AspectMode::None || !(aspectRatio > 0.0f))
    {
        return;
    }
    UiRect parent;
    Affine2 map;
    rt->ParentFrame(parent, map);
    switch (aspectMode)
    {
    case AspectMode::WidthControlsHeight:
    {
        float w = rt->Size().x;
        // The anchors' span already supplies part of the height, so it is subtracted: 200 wide at
        // ratio 2 needs 100, and anchors spanning half of a 100-high parent leave 50.
        rt->sizeDelta.y = w / aspectRatio - (rt->anchorMax.y - rt->anchorMin.y) * parent.height;
        break;
    }
    case AspectMode::HeightControlsWidth:
    {
        float h = rt->Size().y;
        rt->sizeDelta.x = h * aspectRatio - (rt->anchorMax.x - rt->anchorMin.x) * parent.width;
        break;
    }
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->anchoredPosition = {};
        float pw = parent.width, ph = parent.height;
        if (!(pw > 0.0f) || !(ph > 0.0f))
        {
            return;
        }
        bool parentWider = pw / ph > aspectRatio;
        // In a 200x100 parent at ratio 1, FitInParent goes by height: 100x100, sizeDelta (-100,
        // 0). EnvelopeParent goes by width: 200x200, sizeDelta (0, 100).
        bool byHeight = aspectMode == AspectMode::FitInParent ? parentWider : !parentWider;
        float w = byHeight ? ph * aspectRatio : pw;
        float h = byHeight ? ph : pw / aspectRatio;
        rt->sizeDelta = {w - pw, h - ph};
        break;
    }
    case AspectMode::None:
        break;
    }
}

} // namespace Korvel::Engine
