// A looping frame animation: puts the next sprite of its list on its node's sprite renderer and
// interface image, whichever exist, at most fps times a second. Takes the engine's calls itself.
#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace Korvel
{

class LoopFrames : public Engine::Component
{
public:
    float fps = 60.0f;
    std::vector<std::string> listFrames;

    void Update() override;
    int FrameIndex() const { return m_Frame; }

private:
    int m_Frame = 0;
    float m_Elapsed = 0.0f;
};

} // namespace Korvel
