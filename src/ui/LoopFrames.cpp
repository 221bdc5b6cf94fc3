/*
 * Steps through a list of sprite names on a timer, moving at most one frame per update and
 * wrapping at the end.
 */
#include "ui/LoopFrames.h"

#include "engine/Drawable.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

namespace Korvel
{

void LoopFrames::Update()
{
    if (listFrames.empty() || !(fps > 0.0f))
    {
        return;
    }
    m_Elapsed += Engine::Time::DeltaTime();
    if (m_Elapsed < 1.0f / fps)
    {
        return;
    }
    // The surplus time is dropped, so a slow update delays the loop and never skips a frame. With
    // three frames the index runs 0, 1, 2, 0.
    m_Elapsed = 0.0f;
    m_Frame = (m_Frame + 1) % static_cast<int>(listFrames.size());
    const std::string& frame = listFrames[static_cast<size_t>(m_Frame)];
    if (auto* sprite = GetNode().GetComponent<Engine::SpriteRenderer>())
    {
        sprite->sprite = frame;
    }
    if (auto* image = GetNode().GetComponent<Engine::Image>())
    {
        image->sprite = frame;
    }
}

} // namespace Korvel
