// Builds the game's interface tree, as an editor would have laid it out: a canvas with its event
// system under the UI group, the in-game screen, the choose-block palette, the win and lose
// screens with their buttons, the rating and gift-box popups, the gold panel and the coin flight. Picture
// names are those of the game's catalogue (game/GamePictures).
//
//   InterfaceParts ui = InterfaceBuilder::Build(*scene.CreateRoot("UI"));
//   InterfaceBuilder::AddController(*hubNode);   // the UI controller, under the hub
//   ConfettiGroup* confetti = InterfaceBuilder::BuildConfetti(*scene.CreateRoot("Confetti"));
//   gameController->onShowConfetti.AddListener([confetti] { confetti->ShowConfetti(); });
#pragma once

#include "engine/Math.h"

namespace Korvel
{

namespace Engine
{
class Canvas;
class EventSystem;
class Node;
class Text;
} // namespace Engine

class UIGroup;
class UIController;
class ScreenInGame;
class ScreenLevelWin;
class ScreenLevelLose;
class EffectCoinClaim;
class ConfettiGroup;
class Popups;
class PopupRating;
class PopupGiftboxLevelUp;
class PopupSettings;
class OnboardingGuide;
class ScreenShop;

struct InterfaceParts
{
    Engine::Node* root = nullptr;
    UIGroup* group = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::EventSystem* eventSystem = nullptr;
    ScreenInGame* inGame = nullptr;
    ScreenLevelWin* win = nullptr;
    ScreenLevelLose* lose = nullptr;
    EffectCoinClaim* coinClaim = nullptr;
    Engine::Node* goldPanel = nullptr;
    PopupRating* popupRating = nullptr;
    PopupGiftboxLevelUp* popupGiftbox = nullptr;
    PopupSettings* popupSettings = nullptr;
    OnboardingGuide* onboarding = nullptr;
    ScreenShop* shop = nullptr;
};

class InterfaceBuilder
{
public:
    // Colours of the interface.
    static constexpr Engine::Color ORANGE{1.0f, 0.58f, 0.22f, 1.0f};
    static constexpr Engine::Color GREEN{0.26f, 0.78f, 0.42f, 1.0f};
    static constexpr Engine::Color BLUE{0.27f, 0.56f, 0.97f, 1.0f};
    static constexpr Engine::Color PURPLE{0.62f, 0.42f, 0.96f, 1.0f};
    static constexpr Engine::Color INK{0.15f, 0.19f, 0.31f, 1.0f};

    // Fills root (it gets the UIGroup) with the canvas and the screens; every screen starts hidden.
    // `development` adds the shop's test-purchase button.
    static InterfaceParts Build(Engine::Node& root, bool development = false);
    // The shop screen under the canvas (hidden; the screen makes its items when set up).
    static ScreenShop* BuildShop(Engine::Node& canvas, bool development);
    static UIController* AddController(Engine::Node& hub);
    // The win confetti in world space: a group on root with a burst per child (its area is
    // in root's local units; root sits at the board's centre).
    static ConfettiGroup* BuildConfetti(Engine::Node& root, int bursts = 4);
    // The gift box's spark (the template GameConfig::effectProgressObj builds): a world sprite
    // with its BaseParticleProgress.
    static void BuildProgressSpark(Engine::Node& node);
    // The onboarding hand in world space (the guide places it on the cell to turn).
    static void BuildTutorialHand(Engine::Node& root, OnboardingGuide& guide);
};

} // namespace Korvel
