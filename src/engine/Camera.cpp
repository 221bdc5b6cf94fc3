/*
 * Maps between screen pixels and the world plane z = 0 for an orthographic view, and finds the
 * main camera. Both conversions go through a -1..1 range centred on the node's position and scaled
 * by the half extents, so each undoes the other while the sizes are positive. They read Screen on
 * every call, so a resize takes effect at once.
 */
#include "engine/Camera.h"

#include "engine/App.h"

namespace Korvel::Engine
{

float Camera::Aspect() const
{
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height())
                                : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const
{
    float h = static_cast<float>(Screen::Height());
    float w = static_cast<float>(Screen::Width());
    float halfH = orthographicSize;
    float halfW = orthographicSize * Aspect();
    Vector3 centre = GetNode().Position();
    // On a 450 x 800 screen with orthographicSize 5, halfW is 5 * 0.5625 = 2.8125, so pixel x 450
    // lands 2.8125 right of the centre.
    float x = w > 0.0f ? (screen.x / w * 2.0f - 1.0f) * halfW : 0.0f;
    float y = h > 0.0f ? (screen.y / h * 2.0f - 1.0f) * halfH : 0.0f;
    return {centre.x + x, centre.y + y, 0.0f};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const
{
    float h = static_cast<float>(Screen::Height());
    float w = static_cast<float>(Screen::Width());
    float halfH = orthographicSize;
    float halfW = orthographicSize * Aspect();
    Vector3 centre = GetNode().Position();
    float x = halfW > 0.0f ? ((world.x - centre.x) / halfW + 1.0f) * 0.5f * w : 0.0f;
    float y = halfH > 0.0f ? ((world.y - centre.y) / halfH + 1.0f) * 0.5f * h : 0.0f;
    return {x, y};
}

Camera* Camera::Main()
{
    App* app = App::Current();
    if (!app)
    {
        return nullptr;
    }
    Camera* found = nullptr;
    app->ForEachNode(
        [&](Node& node)
        {
            if (node.GetTag() != MAIN_TAG)
            {
                // A tagged node without an enabled camera does not end the search.
                return true;
            }
            if (auto* cam = node.GetComponent<Camera>(); cam && cam->IsEnabled())
            {
                found = cam;
                return false;
            }
            return true;
        },
        false);
    return found;
}

} // namespace Korvel::Engine
