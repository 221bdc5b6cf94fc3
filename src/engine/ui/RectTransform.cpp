/*
 * Resolves anchors, pivot, size and node transform into a local rectangle plus a map to canvas
 * space. Queries such as Rect and LocalToCanvas go through OwnFrame, which asks ParentFrame for
 * the frame above; the two recurse up to the canvas, then ComputeIn works out each level on the
 * way back. Nothing is cached, so each query costs a walk up the parents, while a top-down walk
 * can call ComputeIn directly.
 */
#include "engine/ui/RectTransform.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace Korvel::Engine
{

// The right-hand map is applied first: (A * B).Apply(p) equals A.Apply(B.Apply(p)).
Affine2 Affine2::operator*(const Affine2& o) const
{
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Affine2 Affine2::Inverse() const
{
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
    {
        // A rectangle scaled to nothing: map everything far away so nothing hits it.
        Affine2 far;
        far.a = far.d = 0.0f;
        far.tx = far.ty = 1e9f;
        return far;
    }
    Affine2 r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The offset goes through the inverted linear part, which must be filled in first. With scale
    // 2 and tx 10, r.a is 0.5 and r.tx is -5, so 30 maps back to 10.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2 Affine2::Make(Vector2 translate, float degrees, Vector2 scale)
{
    float rad = degrees * DEG_TO_RAD;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine2 r;
    // Scales first, then turns counter-clockwise, then moves.
    r.a = cs * scale.x;
    r.b = sn * scale.x;
    r.c = -sn * scale.y;
    r.d = cs * scale.y;
    r.tx = translate.x;
    r.ty = translate.y;
    return r;
}

void RectTransform::SetAnchor(Vector2 anchor, Vector2 size, Vector2 position)
{
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetStretch(float left, float bottom, float right, float top)
{
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // With the anchors at the parent's corners, sizeDelta is the difference from the parent's
    // size. For a parent 1000 wide, left 100 and right 50 give a width of 850 and a shift of 25,
    // so the left edge lands at 525 - 425 = 100.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

RectTransform* RectTransform::ParentRect() const
{
    if (GetNode().GetComponent<Canvas>())
    {
        return nullptr;
    }
    for (Node* n = GetNode().Parent(); n; n = n->Parent())
    {
        if (auto* rt = n->GetComponent<RectTransform>())
        {
            return rt;
        }
        if (n->GetComponent<Canvas>())
        {
            return nullptr;
        }
    }
    return nullptr;
}

Canvas* RectTransform::RootCanvas() const
{
    return GetNode().GetComponentInParent<Canvas>();
}

void RectTransform::ParentFrame(UiRect& rect, Affine2& toCanvas) const
{
    if (RectTransform* parent = ParentRect())
    {
        parent->OwnFrame(rect, toCanvas);
        return;
    }
    // At the top the frame starts at the origin with an identity map; without a canvas it is the
    // screen in pixels.
    Canvas* canvas = RootCanvas();
    Vector2 size = canvas
                       ? canvas->Size()
                       : Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    rect = UiRect{0.0f, 0.0f, size.x, size.y};
    toCanvas = Affine2{};
}

void RectTransform::ComputeIn(const UiRect& parentRect, const Affine2& parentToCanvas, UiRect& rect,
                              Affine2& toCanvas) const
{
    // A canvas node takes the given frame whole; its own anchors, size, rotation and scale are not
    // used.
    if (GetNode().GetComponent<Canvas>())
    {
        rect = parentRect;
        toCanvas = parentToCanvas;
        return;
    }
    float w = (anchorMax.x - anchorMin.x) * parentRect.width + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentRect.height + sizeDelta.y;
    if (auto* layout = GetNode().GetComponent<LayoutElement>(); layout && layout->IsEnabled())
    {
        // The default minimum of -1 leaves a size of zero or more unchanged.
        w = std::max(w, layout->minWidth);
        h = std::max(h, layout->minHeight);
    }
    // Puts the local origin at the pivot: a width of 200 with pivot.x 0.25 runs from -50 to 150.
    rect = UiRect{-pivot.x * w, -pivot.y * h, w, h};
    // The pivot picks the reference point between the anchors. parentRect.x and y must be added
    // because the parent's rectangle starts at its own pivot offset, not at zero.
    Vector2 anchorRef{
        parentRect.x + Mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x) * parentRect.width,
        parentRect.y + Mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y) * parentRect.height};
    Vector3 scale = GetNode().LocalScale();
    toCanvas = parentToCanvas * Affine2::Make(anchorRef + anchoredPosition, GetNode().LocalRotation(),
                                              Vector2(scale.x, scale.y));
}

void RectTransform::OwnFrame(UiRect& rect, Affine2& toCanvas) const
{
    UiRect parentRect;
    Affine2 parentMap;
    ParentFrame(parentRect, parentMap);
    ComputeIn(parentRect, parentMap, rect, toCanvas);
}

UiRect RectTransform::Rect() const
{
    UiRect rect;
    Affine2 map;
    OwnFrame(rect, map);
    return rect;
}

Affine2 RectTransform::LocalToCanvas() const
{
    UiRect rect;
    Affine2 map;
    OwnFrame(rect, map);
    return map;
}

Vector2 RectTransform::CanvasPosition() const
{
    return LocalToCanvas().Apply({0.0f, 0.0f});
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const
{
    UiRect rect;
    Affine2 map;
    OwnFrame(rect, map);
    return rect.Contains(map.Inverse().Apply(canvasPoint));
}

void RectTransform::SetCanvasPosition(Vector2 canvasPoint)
{
    UiRect parentRect;
    Affine2 parentMap;
    ParentFrame(parentRect, parentMap);
    // Undoes ComputeIn's placement: in the parent's space the pivot sits at anchorRef +
    // anchoredPosition, so the anchor formula here must match the one there.
    Vector2 inParent = parentMap.Inverse().Apply(canvasPoint);
    Vector2 anchorRef{
        parentRect.x + Mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x) * parentRect.width,
        parentRect.y + Mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y) * parentRect.height};
    anchoredPosition = inParent - anchorRef;
}

} // namespace Korvel::Engine
