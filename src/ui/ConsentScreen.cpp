/*
 * Builds the consent screen's nodes once, after which the other methods only switch them on and
 * off, turn the icon and set the click handlers. The loading icon and the card are both children
 * of the canvas node, so neither is visible until ShowCanvas(true). Build must come before any
 * other method, as the node and button pointers are null until then.
 */
#include "ui/ConsentScreen.h"

#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/InterfaceBuilder.h"
#include "ui/UiParts.h"

namespace Korvel
{

using namespace UiParts;
using Engine::Color;

// The returned object holds plain pointers into the canvas's node tree and must not be used once
// those nodes are destroyed.
std::shared_ptr<ConsentScreen> ConsentScreen::Build(Engine::Node& canvas)
{
    auto screen = std::make_shared<ConsentScreen>();
    Engine::Node* n = Stretch(canvas, "CanvasConsent");
    screen->canvasConsent = n;
    Backdrop(*n, 0.9f);

    Engine::Node* loading = Rect(*n, "Loading", {0.5f, 0.5f}, {150.0f, 150.0f});
    // The icon is decoration, so it is taken out of pointer hit-testing.
    AddImage(*loading, "ui_icon_restart", Color::White())->raycastTarget = false;
    screen->loadingObj = loading;

    Engine::Node* card = Card(*n, {880.0f, 1100.0f}, {0.0f, 40.0f}, InterfaceBuilder::BLUE, "Your Privacy");
    screen->panelConsent = card;
    // One paragraph that the text drawing wraps, so that every language breaks its own lines.
    Engine::Node* text = Rect(*card, "Text", {0.5f, 0.5f}, {800.0f, 300.0f}, {0.0f, 118.0f});
    AddTerm(*text,
            "We and our advertising partners use data about your device to show ads that suit you and keep "
            "the game free. You can read how in our privacy policy.",
            42.0f, InterfaceBuilder::INK)
        ->bold = false;
    // The three buttons are anchored to the card's bottom edge at heights 360, 200 and 70, so
    // moving or enlarging one must leave room for its neighbours.
    Engine::Node* policy = Rect(*card, "BtnConsentURL", {0.5f, 0.0f}, {560.0f, 100.0f}, {0.0f, 360.0f});
    AddImage(*policy, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*policy, "Privacy Policy", 52.0f, InterfaceBuilder::BLUE);
    screen->btnConsentURL = policy->AddComponent<Engine::Button>();
    screen->btnAccept = MakeButton(*card, "BtnAccept", {0.5f, 0.0f}, {560.0f, 170.0f}, {0.0f, 200.0f},
                                   InterfaceBuilder::GREEN, "", "Accept", 76.0f);
    // Declining keeps the game and its adverts, none of them chosen for the player.
    Engine::Node* decline = Rect(*card, "BtnDecline", {0.5f, 0.0f}, {700.0f, 90.0f}, {0.0f, 70.0f});
    AddImage(*decline, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*decline, "No personalised ads", 46.0f, Color(0.45f, 0.5f, 0.62f, 1.0f))->bold = false;
    screen->btnDecline = decline->AddComponent<Engine::Button>();
    // The card is hidden on its own but the loading icon is not, so the first ShowCanvas(true)
    // shows the veil and the icon until ShowPanel(true).
    card->SetActive(false);
    n->SetActive(false);
    return screen;
}

void ConsentScreen::ShowCanvas(bool show)
{
    canvasConsent->SetActive(show);
}

void ConsentScreen::ShowPanel(bool show)
{
    panelConsent->SetActive(show);
}

void ConsentScreen::ShowLoading(bool show)
{
    loadingObj->SetActive(show);
}

void ConsentScreen::SetLoadingRotation(float degrees)
{
    // The sign is flipped so that callers can pass a growing angle: 90 is set as -90.
    loadingObj->SetLocalRotation(-degrees); // clockwise
}

void ConsentScreen::SetButtons(std::function<void()> onPrivacy, std::function<void()> onAccept,
                               std::function<void()> onDecline)
{
    // Old handlers are removed first, so a second call replaces the actions instead of running
    // both sets on a click.
    btnDecline->onClick.RemoveAllListeners();
    btnDecline->onClick.AddListener(std::move(onDecline));
    btnConsentURL->onClick.RemoveAllListeners();
    btnConsentURL->onClick.AddListener(std::move(onPrivacy));
    btnAccept->onClick.RemoveAllListeners();
    btnAccept->onClick.AddListener(std::move(onAccept));
}

} // namespace Korvel
