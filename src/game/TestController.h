// A developer's test controller: it takes part only while its object is active (the game's scene
// keeps it inactive). At its start step it logs the interface group's hello label and moves that
// label down 200 units over 2 s and back, forever; every frame the space key logs "Reload Scene",
// clears all tweens and reloads the first scene.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <functional>

namespace Korvel
{

class TestController : public BaseBehaviour_, public IController, public IEventStart, public IEventUpdate
{
public:
    void LocateController() override { Controllers::Add<TestController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;

    // Builds the first scene again; the program that assembles the scene installs it. Without
    // one the reload is only logged.
    std::function<void()> reloadFirstScene;
};

} // namespace Korvel
