// Spinners for decorative nodes.
//
// Korvel::AutoRotate is the framework's own: every frame it turns its node by rotateVector times
// the scaled frame time. Korvel::Board::AutoRotate is the game's: a routine that turns its node
// clockwise at Speed degrees per second in steps of 0.02 s of real time. Nodes turn only about
// the view axis, so only the z part of a rotation vector turns them, and local and world axes
// give the same turn.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "frame/BaseBehaviour_.h"

namespace Korvel
{

class AutoRotate : public BaseBehaviour_
{
public:
    enum class spaceEnum
    {
        Local = 0,
        World = 1,
    };

    // Degrees per second.
    Engine::Vector3 rotateVector;
    spaceEnum rotateSpace = spaceEnum::Local;

    void Update() override;
};

namespace Board
{

class AutoRotate : public BaseBehaviour_
{
public:
    static constexpr float STEP = 0.02f;

    Engine::Vector3 Direction;
    float Speed = 100.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine Spin();

    Engine::RoutineHandle m_RotateCorou;
};

} // namespace Board

} // namespace Korvel
