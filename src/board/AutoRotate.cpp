/*
 * Turns nodes about the view axis, either by scaled frame time on each update or by a fixed-step
 * routine started on enable.
 */
#include "board/AutoRotate.h"

#include "engine/Node.h"
#include "engine/Time.h"

namespace Korvel
{

void AutoRotate::Update()
{
    Engine::Node& node = GetNode();
    node.SetLocalRotation(node.LocalRotation() + rotateVector.z * Engine::Time::DeltaTime());
}

namespace Board
{

void AutoRotate::OnEnable()
{
    // Stopping the earlier spin first keeps a second enable from running two routines and doubling
    // the speed.
    if (m_RotateCorou)
    {
        StopRoutine(m_RotateCorou);
    }
    m_RotateCorou = StartRoutine(Spin());
}

void AutoRotate::OnDisable()
{
    m_RotateCorou = {};
}

Engine::Routine AutoRotate::Spin()
{
    Direction = Engine::Vector3(0.0f, 0.0f, -1.0f);
    while (true)
    {
        co_await Engine::WaitRealSeconds{STEP};
        Engine::Node& node = GetNode();
        // At the default speed each step takes 100 * 0.02 = 2 degrees off the rotation.
        node.SetLocalRotation(node.LocalRotation() + Direction.z * Speed * STEP);
    }
}

} // namespace Board

} // namespace Korvel
