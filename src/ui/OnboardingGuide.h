// Help for a new player on the in-game screen: on level 1 a hand taps the cell to turn until the
// player's first tap; the first loop level and the first one-way level the player meets show a
// one-line caption for as long as that level is in play (each once, kept in the settings store).
#pragma once

#include "frame/BaseBehaviour_.h"

namespace Korvel
{

namespace Engine
{
class Node;
class Text;
} // namespace Engine

class BaseComponent;

class OnboardingGuide : public BaseBehaviour_
{
public:
    static constexpr const char* LOOP_SEEN_KEY = "onboarding.loopCaption";
    static constexpr const char* ONE_WAY_SEEN_KEY = "onboarding.oneWayCaption";
    static constexpr int HAND_LEVEL = 1;

    // The caption's text, its line (shown and hidden), and the hand (a world sprite, made by
    // the scene assembly; this puts it on the cell).
    Engine::Text* caption = nullptr;
    Engine::Node* captionLine = nullptr;
    Engine::Node* hand = nullptr;

    void Update() override;
    // The cell the hand points at (null when none shows).
    BaseComponent* HandCell() const { return m_HandCell; }

private:
    void OnLevelStarted();

    int m_Level = -1;
    BaseComponent* m_HandCell = nullptr;
    float m_Time = 0.0f;
};

} // namespace Korvel
