// Something drawn over the whole frame, after the interface canvases: a developer menu, a
// full-screen advert, the consent screen. It draws through the render interface (so a menu built
// by an immediate-mode library can hand its own draw data over), and it sees the pointer first
// by joining the App's input chain at InputOrder::Overlay.
#pragma once

#include "platform/Renderer.h"

namespace Korvel::Platform
{

class IOverlay
{
public:
    virtual ~IOverlay() = default;
    // Called once per drawn frame with no clip set; output pixels, origin top-left.
    virtual void Draw(IRenderer& renderer) = 0;
};

} // namespace Korvel::Platform
