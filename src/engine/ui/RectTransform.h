// The rectangle of an interface node: anchors in its parent's rectangle, a pivot, an anchored
// position and a size change, turned and scaled by its node's local rotation and scale.
//
// Canvas space: origin at the bottom-left of the canvas, y up, in units of the canvas's
// reference resolution. A rectangle's local space has its origin at its pivot.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Korvel::Engine
{

class Canvas;

// A 2-D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct Affine2
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const;
    Affine2 Inverse() const;
    static Affine2 Make(Vector2 translate, float degrees, Vector2 scale);
};

struct UiRect
{
    float x = 0.0f; // left
    float y = 0.0f; // bottom
    float width = 0.0f;
    float height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component
{
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // Anchored at one point of the parent with a fixed size.
    void SetAnchor(Vector2 anchor, Vector2 size, Vector2 position = {});
    // Stretched over the parent, inset by the given margins (left, bottom, right, top).
    void SetStretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    // The rectangle in its own local space (origin at the pivot); minimum sizes of a layout
    // element on the node apply.
    UiRect Rect() const;
    Vector2 Size() const
    {
        UiRect rect = Rect();
        return {rect.width, rect.height};
    }
    // Own local space to canvas space (parents' rotations and scales included).
    Affine2 LocalToCanvas() const;
    // The pivot in canvas space.
    Vector2 CanvasPosition() const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    // Sets anchoredPosition so the pivot lands on the canvas point.
    void SetCanvasPosition(Vector2 canvasPoint);

    // The nearest rectangle above (null at the top of a canvas).
    RectTransform* ParentRect() const;
    Canvas* RootCanvas() const;

    // The parent's rectangle in the parent's local space and the map from it to canvas space.
    void ParentFrame(UiRect& rect, Affine2& toCanvas) const;
    // This rectangle's own rect and map, given its parent's (for walks from the top down).
    void ComputeIn(const UiRect& parentRect, const Affine2& parentToCanvas, UiRect& rect,
                   Affine2& toCanvas) const;

private:
    // This rectangle's own rect and map, with one walk up the parents.
    void OwnFrame(UiRect& rect, Affine2& toCanvas) const;
};

} // namespace Korvel::Engine
