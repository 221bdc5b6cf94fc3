/*
 * Reads the reduced-motion choice on every update and switches only the two components, leaving
 * the node and this component alone, so a later change is still noticed.
 */
#include "ui/MotionDecor.h"

#include "engine/Node.h"
#include "engine/Spinner.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"

namespace Korvel
{

void MotionDecor::Update()
{
    const bool shown = !ComfortSettings::ReducedMotion();
    if (auto* image = GetNode().GetComponent<Engine::Image>())
    {
        image->SetEnabled(shown);
    }
    if (auto* spinner = GetNode().GetComponent<Engine::Spinner>())
    {
        spinner->SetEnabled(shown);
    }
}

} // namespace Korvel
