// The top of an interface tree and the small layout components: a canvas with a reference
// resolution scaled to the screen, whole-group opacity, minimum sizes, aspect-ratio fitting and
// rectangular clipping.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <vector>

namespace Korvel::Engine
{

// Draws its subtree over the world; canvases with a higher sortingOrder are drawn on top and
// answer pointer hits first. Its node's rectangle (if it has one) always covers the whole canvas.
class Canvas : public Component
{
public:
    // The size the interface is designed for.
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales with the screen width, 1 with its height, between them a logarithmic blend.
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas in its own units (the screen divided by the scale factor).
    Vector2 Size() const;
    Vector2 ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 canvas) const { return canvas * ScaleFactor(); }

    // Active canvases, lowest sortingOrder first (the order they were enabled in among equals).
    // The list changes when a canvas is enabled or disabled.
    static const std::vector<Canvas*>& ActiveCanvases();

    void OnEnable() override;
    void OnDisable() override;

private:
    static bool DrawnBefore(const Canvas* a, const Canvas* b);

    // Enabled canvases in drawing order, kept by their enable and disable steps so that drawing
    // and hit tests never search the scene.
    static inline std::vector<Canvas*> s_Enabled;
    static inline uint64_t s_EnableCount = 0;
    uint64_t m_EnableIndex = 0;
};

// Opacity and interaction for a whole subtree; groups multiply down the tree.
class CanvasGroup : public Component
{
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the groups above from counting.
    bool ignoreParentGroups = false;

    // The product of alpha over this node and its parents' groups.
    static float EffectiveAlpha(const Node& node);
    static bool EffectiveInteractable(const Node& node);
};

// Minimum sizes; a rectangle is never drawn smaller than its minimum.
class LayoutElement : public Component
{
public:
    float minWidth = -1.0f;
    float minHeight = -1.0f;
};

// Keeps a rectangle at an aspect ratio (width / height).
class AspectRatioFitter : public Component
{
public:
    enum class AspectMode
    {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,
        EnvelopeParent,
    };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    // Applies the mode to the node's RectTransform now.
    void Refresh();
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }
};

// Clips the drawing of its subtree to its rectangle (its axis-aligned bounds on screen).
class RectMask : public Component
{
};

} // namespace Korvel::Engine
