// Index: in-game screen · gold panel · win screen · lose screen · coin flight (the node makers are
// UiParts; the shop screen is built in ShopInterface.cpp).
#include "ui/InterfaceBuilder.h"

#include "board/ChooseBlock.h"
#include "board/ColourSymbol.h"
#include "engine/Drawable.h"
#include "engine/Node.h"
#include "engine/Spinner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "frame/Pool.h"
#include "services/BannerAdsUI.h"
#include "ui/BaseParticleProgress.h"
#include "ui/BasePopup.h"
#include "ui/ButtonShake.h"
#include "ui/ComfortTexts.h"
#include "ui/ConfettiGroup.h"
#include "ui/EffectCoinClaim.h"
#include "ui/EffectUI.h"
#include "ui/MotionDecor.h"
#include "ui/OnboardingGuide.h"
#include "ui/PopupGiftboxLevelUp.h"
#include "ui/PopupRating.h"
#include "ui/PopupSettings.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/ScreenShop.h"
#include "ui/UIController.h"
#include "ui/UIGroup.h"
#include "ui/UiParts.h"

#include <memory>
#include <string>

namespace Korvel
{

using Engine::Button;
using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::RectTransform;
using Engine::Text;
using Engine::Vector2;

using namespace UiParts;

namespace
{

// The number of coin images built for the flight, and so its upper limit: a gain of 250 flies as
// 10 coins of 25, a gain of 3 as 3 coins of 1.
constexpr int COIN_IMAGES = 10;

// ---- in-game screen -------------------------------------------------------------------------

// The caption line under the title; hidden until the guide has something to say.
OnboardingGuide* BuildOnboarding(Node& screen)
{
    // The guide component sits on the screen's own node, while the line it writes to is a child.
    // Hiding the screen therefore hides the caption too, and hiding the line leaves the guide
    // itself active.
    auto* guide = screen.AddComponent<OnboardingGuide>();
    Node* line = Rect(screen, "Caption", {0.5f, 1.0f}, {940.0f, 110.0f}, {0.0f, -300.0f});
    // The pill is decoration. With its raycast target off, a press on the caption goes through to
    // what lies beneath.
    AddImage(*line, "ui_pill", Color(0.02f, 0.03f, 0.08f, 0.55f), true)->raycastTarget = false;
    Text* text = AddText(*Stretch(*line, "Text"), "", 40.0f, Color::White());
    text->bold = false;
    guide->caption = text;
    guide->captionLine = line;
    line->SetActive(false);
    return guide;
}

ScreenInGame* BuildInGame(Node& canvas)
{
    // Builds the screen from the top down: title, corner buttons, then the bottom row inside the
    // banner's room. Each control that changes in play is handed to a field of the screen, so a
    // node renamed or moved here stays connected as long as its field is still set.
    Node* n = Stretch(canvas, "ScreenInGame");
    auto* screen = n->AddComponent<ScreenInGame>();
    screen->isHideAllOtherScreen = true;

    Node* title = Rect(*n, "Level", {0.5f, 1.0f}, {640.0f, 130.0f}, {0.0f, -150.0f});
    screen->txtLevel = AddText(*title, "", 76.0f, Color::White(), true);
    screen->SetLevel(1);

    // Restart and settings mirror each other, 125 units in from the left and the right edge, at
    // the same 150 units below the top as the title.
    screen->btnRestart = MakeButton(*n, "BtnRestart", {0.0f, 1.0f}, {150.0f, 150.0f}, {125.0f, -150.0f},
                                    InterfaceBuilder::ORANGE, "ui_icon_restart");
    screen->btnSettings = MakeButton(*n, "BtnSettings", {1.0f, 1.0f}, {150.0f, 150.0f}, {-125.0f, -150.0f},
                                     InterfaceBuilder::BLUE, "ui_icon_settings");

    // The bottom row stands on the banner's room, so it rises when the banner is taller.
    Node* room = n->CreateChild("BannerRoom");
    auto* roomRect = room->AddComponent<RectTransform>();
    // The anchors span the full width along the bottom edge and the pivot lies on that edge, so a
    // taller room grows upwards only.
    roomRect->anchorMin = {0.0f, 0.0f};
    roomRect->anchorMax = {1.0f, 0.0f};
    roomRect->pivot = {0.5f, 0.0f};
    // With both anchors at the same height, sizeDelta.y is the room's height itself. FitToCanvas
    // reads this very value as the space to keep free, so the anchors must not be stretched
    // vertically.
    roomRect->sizeDelta = {0.0f, BannerAdsUI::MIN_SIZE};
    room->AddComponent<BannerAdsUI>();
    // The row hangs from the room's top edge. At the smallest room it stands MIN_SIZE + (200 -
    // MIN_SIZE) = 200 units above the canvas bottom; a room 60 units taller lifts it to 260.
    const float rowAboveRoom = 200.0f - BannerAdsUI::MIN_SIZE;

    // The hint button rests at (0, 0) inside its slot, so the suggestion shake returns there.
    Node* hintSlot = Rect(*room, "HintSlot", {1.0f, 1.0f}, {190.0f, 190.0f}, {-150.0f, rowAboveRoom});
    screen->btnHint = MakeButton(*hintSlot, "BtnHint", {0.5f, 0.5f}, {190.0f, 190.0f}, {},
                                 InterfaceBuilder::GREEN, "ui_icon_hint");
    screen->rectHint = screen->btnHint->GetNode().GetComponent<RectTransform>();
    // The advert badge is a child of the button, not of the slot, so it moves along when the
    // button shakes.
    Node* video = Rect(screen->btnHint->GetNode(), "Ad", {1.0f, 1.0f}, {74.0f, 74.0f}, {-8.0f, -8.0f});
    AddImage(*video, "ui_circle", InterfaceBuilder::ORANGE)->raycastTarget = false;
    AddImage(*Rect(*video, "Icon", {0.5f, 0.5f}, {44.0f, 44.0f}), "ui_icon_video", Color::White())
        ->raycastTarget = false;

    // Same height and same distance from the edge as the hint slot, on the opposite side of the
    // row.
    screen->btnShop = MakeButton(*room, "BtnShop", {0.0f, 1.0f}, {170.0f, 170.0f}, {150.0f, rowAboveRoom},
                                 InterfaceBuilder::BLUE, "ui_icon_shop");

    Node* giftSlot = Rect(*room, "GiftSlot", {0.5f, 1.0f}, {190.0f, 190.0f}, {0.0f, rowAboveRoom});
    // The glow is made before the button in the same slot, so it is drawn behind it. At 420 units
    // against the button's 190 it shows as a halo all round.
    Node* glow = Rect(*giftSlot, "Glow", {0.5f, 0.5f}, {420.0f, 420.0f});
    AddImage(*glow, "ui_glow", Color(1.0f, 0.85f, 0.3f, 0.7f))->raycastTarget = false;
    // Starts switched off like the claim badge and the shake below: a new bar has no gift to
    // collect.
    glow->SetActive(false);
    screen->glowObj = glow;
    screen->btnProgressReward = MakeButton(*giftSlot, "BtnGift", {0.5f, 0.5f}, {190.0f, 190.0f}, {},
                                           InterfaceBuilder::PURPLE, "ui_icon_gift");
    // The screen keeps the button's rectangle beside the button itself, as it does for the hint.
    screen->rectButtonReward = screen->btnProgressReward->GetNode().GetComponent<RectTransform>();
    Node* ring =
        Rect(screen->btnProgressReward->GetNode(), "Progress", {0.5f, 0.0f}, {150.0f, 22.0f}, {0.0f, 24.0f});
    // The bar shows the points gathered: a gold pill under a dark cover that the fill amount
    // (the share still missing) draws from the right.
    AddImage(*ring, "ui_pill", Color(1.0f, 0.85f, 0.3f, 1.0f), true)->raycastTarget = false;
    Node* fill = Stretch(*ring, "Fill");
    Image* fillImg = AddImage(*fill, "ui_solid", Color(0.12f, 0.1f, 0.25f, 0.92f));
    fillImg->type = Image::Type::Filled;
    fillImg->fillOrigin = 1;
    // A full cover means no points yet. With a quarter of the goal reached the fill amount is
    // 0.75, and the left quarter of the gold pill shows.
    fillImg->fillAmount = 1.0f;
    fillImg->raycastTarget = false;
    screen->imgAmountReward = fillImg;
    // Badge, bar and level number are children of the gift button and take no raycasts of their
    // own from their pictures, so they follow the button and leave the press to it.
    Node* badge =
        Rect(screen->btnProgressReward->GetNode(), "Claim", {1.0f, 1.0f}, {70.0f, 70.0f}, {-6.0f, -6.0f});
    AddImage(*badge, "ui_circle", Color(1.0f, 0.3f, 0.35f, 1.0f))->raycastTarget = false;
    AddText(*Stretch(*badge, "Mark"), "!", 52.0f, Color::White());
    badge->SetActive(false);
    screen->claimRewardObj = badge;
    Node* giftLevel =
        Rect(screen->btnProgressReward->GetNode(), "Level", {0.0f, 1.0f}, {76.0f, 76.0f}, {8.0f, -8.0f});
    AddImage(*giftLevel, "ui_circle", InterfaceBuilder::INK)->raycastTarget = false;
    screen->txtGiftboxReward = AddText(*Stretch(*giftLevel, "Text"), "1", 44.0f, Color::White());
    screen->giftboxLevelObj = giftLevel;
    // The shake sits on a child node of its own, so it can be switched on and off without
    // switching the button.
    Node* shake = screen->btnProgressReward->GetNode().CreateChild("ShakeAnim");
    shake->AddComponent<ButtonShake>();
    shake->SetActive(false);
    screen->progressRewardAnim = shake;

    // Switched off only after its parts are built and connected; the other screens and the popups
    // end the same way, so nothing shows until something asks for it.
    n->SetActive(false);
    return screen;
}

// ---- choose-block palette ------------------------------------------------------------------

// Three buttons in the band between the board and the bottom buttons, where a thumb reaches
// them; the board ends above this band, so no chooser is ever covered.
void BuildChoosePalette(Node& canvas, UIGroup& group)
{
    // The band is anchored to the canvas bottom, not to the banner's room, so unlike the button
    // row it does not rise with a taller banner.
    Node* band = Rect(canvas, "ChooseBlockPalette", {0.5f, 0.0f}, {700.0f, 190.0f}, {0.0f, 395.0f});
    const char* kinds[3] = {"cross", "curve", "straight"};
    for (int i = 0; i < 3; ++i)
    {
        // The centres fall at -230, 0 and 230. With buttons 180 wide that leaves gaps of 50 units,
        // and the row's 640 units fit in the band's 700.
        Node* n = Rect(*band, "Block" + std::to_string(i), {0.5f, 0.5f}, {180.0f, 180.0f},
                       {(static_cast<float>(i) - 1.0f) * 230.0f, 0.0f});
        AddImage(*n, "ui_button", Color(0.93f, 0.95f, 1.0f, 1.0f), true);
        auto* entry = n->AddComponent<ChooseBlockUI>();
        // The button shares its node with the background image, which keeps its raycast target and
        // so receives the press for the whole square.
        entry->btnSlect = n->AddComponent<Button>();
        Node* main = Rect(*n, "Main", {0.5f, 0.5f}, {140.0f, 140.0f}, {0.0f, 6.0f});
        entry->transMain = main;
        // Each button carries all three pictures, stacked in the same place, so any button can
        // stand for any kind of block. The index in typeObjs follows the order of kinds: 0 cross,
        // 1 curve, 2 straight. Reordering one without the other would show the wrong block.
        for (int k = 0; k < 3; ++k)
        {
            Node* picture = Stretch(*main, kinds[k]);
            AddImage(*picture, std::string("ui_block_") + kinds[k], Color::White())->raycastTarget = false;
            // The chosen mark: a ring round the block (the first child of each picture).
            Node* mark = Rect(*picture, "Selected", {0.5f, 0.5f}, {176.0f, 176.0f});
            AddImage(*mark, "ui_block_selected", InterfaceBuilder::ORANGE)->raycastTarget = false;
            // The mark starts hidden, while the pictures themselves are left switched on here; the
            // whole button is switched off below.
            mark->SetActive(false);
            entry->typeObjs[static_cast<size_t>(k)] = picture;
        }
        // Pushed from left to right, so the position in the list matches the place on the screen.
        group.listChooseBlock.push_back(entry);
        n->SetActive(false);
    }
}

// ---- gold panel -----------------------------------------------------------------------------

Node* BuildGoldPanel(Node& canvas, UIGroup& group, Engine::RectTransform*& coinIcon)
{
    // Returns the panel and, through coinIcon, the rectangle of its coin picture. Build passes
    // that rectangle on with the coin flight, so the reference must be set before the panel is
    // returned.
    Node* panel = Rect(canvas, "GoldPanel", {1.0f, 1.0f}, {290.0f, 100.0f}, {-175.0f, -150.0f});
    AddImage(*panel, "ui_pill", Color(0.02f, 0.03f, 0.1f, 0.55f), true)->raycastTarget = false;
    Node* coin = Rect(*panel, "Coin", {0.0f, 0.5f}, {92.0f, 92.0f}, {46.0f, 0.0f});
    AddImage(*coin, "ui_coin", Color::White())->raycastTarget = false;
    coinIcon = coin->GetComponent<RectTransform>();
    Node* text = Rect(*panel, "Gold", {0.5f, 0.5f}, {190.0f, 100.0f}, {40.0f, 2.0f});
    group.txtGold = AddText(*text, "0", 54.0f, Color::White(), true);
    // A show and a hide need a component each, because DoShowHide looks for one whose action
    // matches. Without the second one the panel would vanish at once instead of fading.
    AddEffect(*panel, EffectUI::ActionType::SHOW, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.2f,
              Engine::Ease::OutQuad);
    AddEffect(*panel, EffectUI::ActionType::HIDE, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.2f,
              Engine::Ease::InQuad);
    panel->SetActive(false);
    return panel;
}

// ---- win screen -----------------------------------------------------------------------------

ScreenLevelWin* BuildWin(Node& canvas)
{
    // The order of creation is the order of drawing: the backdrop dims the game, the rays turn
    // above it and the card covers their middle.
    Node* n = Stretch(canvas, "ScreenLevelWin");
    auto* screen = n->AddComponent<ScreenLevelWin>();
    AddEffect(*n, EffectUI::ActionType::SHOW, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.35f,
              Engine::Ease::OutQuad);
    AddEffect(*n, EffectUI::ActionType::HIDE, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.2f,
              Engine::Ease::InQuad);
    Backdrop(*n, 0.62f);
    Node* rays = Rect(*n, "Rays", {0.5f, 0.5f}, {1500.0f, 1500.0f}, {0.0f, 250.0f});
    AddImage(*rays, "ui_rays", Color(1.0f, 0.9f, 0.55f, 0.55f))->raycastTarget = false;
    // At 10 degrees a second one full turn takes 36 seconds.
    rays->AddComponent<Engine::Spinner>()->degreesPerSecond = -10.0f;
    rays->AddComponent<MotionDecor>();

    Node* card = Card(*n, {860.0f, 860.0f}, {0.0f, 40.0f}, InterfaceBuilder::GREEN, "Level Complete!");
    for (int i = 0; i < 3; ++i)
    {
        // The stars stand at x = -190, 0 and 190. The middle one is 30 units higher and 30 units
        // larger than its neighbours, which gives the row its arch.
        float x = (static_cast<float>(i) - 1.0f) * 190.0f;
        float y = i == 1 ? 220.0f : 190.0f;
        float side = i == 1 ? 190.0f : 160.0f;
        Node* star = Rect(*card, "Star" + std::to_string(i), {0.5f, 0.5f}, {side, side}, {x, y});
        AddImage(*star, "ui_star", Color(1.0f, 0.8f, 0.2f, 1.0f))->raycastTarget = false;
    }
    Node* praise = Rect(*card, "Praise", {0.5f, 0.5f}, {760.0f, 110.0f}, {0.0f, 50.0f});
    AddTerm(*praise, "Every bulb is lit!", 58.0f, InterfaceBuilder::INK)->bold = false;

    // Next sits on the card itself, outside the reward panel, so it stays when that panel is
    // hidden.
    screen->btnNext = MakeButton(*card, "BtnNext", {0.5f, 0.0f}, {520.0f, 170.0f}, {0.0f, 150.0f},
                                 InterfaceBuilder::GREEN, "ui_icon_play", "Next", 76.0f);

    // The reward panel fills the lower part of the card, under the praise.
    Node* reward = Rect(*card, "Reward", {0.5f, 0.5f}, {800.0f, 400.0f}, {0.0f, -200.0f});
    // One node holds the amount and both answers, so the whole offer appears and disappears with a
    // single switch.
    screen->endgameRewardGroup = reward;
    Node* amount = Rect(*reward, "Amount", {0.5f, 1.0f}, {420.0f, 120.0f}, {0.0f, -60.0f});
    AddImage(*Rect(*amount, "Coin", {0.0f, 0.5f}, {110.0f, 110.0f}, {60.0f, 0.0f}), "ui_coin", Color::White())
        ->raycastTarget = false;
    screen->coinTxt = AddText(*Rect(*amount, "Text", {0.5f, 0.5f}, {280.0f, 120.0f}, {60.0f, 0.0f}), "0",
                              80.0f, InterfaceBuilder::INK);
    screen->btnGet = MakeButton(*reward, "BtnGet", {0.5f, 0.5f}, {560.0f, 160.0f}, {0.0f, -30.0f},
                                InterfaceBuilder::ORANGE, "ui_icon_video", "Get x{0}", 70.0f);
    // The text repeats the one given to MakeButton, with 5 for its {0}, so the button reads "Get
    // x5". Change the two texts together.
    LabelNumbers(*screen->btnGet, "Get x{0}", {5});
    // While the advert loads the button says so in place of its label.
    Node* loading = Stretch(screen->btnGet->GetNode(), "Loading");
    loading->GetComponent<RectTransform>()->SetStretch(80.0f, 0.0f, 0.0f, 8.0f);
    AddTerm(*loading, "Loading…", 56.0f, Color(1.0f, 1.0f, 1.0f, 0.8f), true);
    loading->SetActive(false);
    // A child of the button, covering it, so it moves with the button and is switched apart from
    // the label.
    screen->rewardLoading = loading;
    Node* noThanks = Rect(*reward, "BtnNoThanks", {0.5f, 0.0f}, {460.0f, 100.0f}, {0.0f, 40.0f});
    // The picture has zero alpha but keeps its raycast target, so the whole 460 by 100 area takes
    // the press and not just the words.
    AddImage(*noThanks, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*noThanks, "No, thanks", 52.0f, Color(0.45f, 0.5f, 0.62f, 1.0f))->bold = false;
    screen->btnNoThanks = noThanks->AddComponent<Button>();
    // The offer starts hidden and the card opens with Next alone. The panel lies over Next's place
    // on the card, so showing it also covers that button.
    reward->SetActive(false);

    n->SetActive(false);
    return screen;
}

// ---- lose screen ----------------------------------------------------------------------------

ScreenLevelLose* BuildLose(Node& canvas)
{
    // The same build as the win screen with less on it: two fades, backdrop, and a card with one
    // line of text. Retry is the only button, and it has the size and place that Next has on the
    // win card.
    Node* n = Stretch(canvas, "ScreenLevelLose");
    auto* screen = n->AddComponent<ScreenLevelLose>();
    AddEffect(*n, EffectUI::ActionType::SHOW, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.3f,
              Engine::Ease::OutQuad);
    AddEffect(*n, EffectUI::ActionType::HIDE, EffectUI::EffectType::GROUP_CANVAS_FADE, 0.2f,
              Engine::Ease::InQuad);
    Backdrop(*n, 0.62f);
    Node* card = Card(*n, {820.0f, 620.0f}, {0.0f, 40.0f}, InterfaceBuilder::ORANGE, "Out of power");
    Node* text = Rect(*card, "Text", {0.5f, 0.5f}, {700.0f, 110.0f}, {0.0f, 40.0f});
    AddTerm(*text, "Give it another go!", 58.0f, InterfaceBuilder::INK)->bold = false;
    screen->btnRetry = MakeButton(*card, "BtnRetry", {0.5f, 0.0f}, {520.0f, 170.0f}, {0.0f, 150.0f},
                                  InterfaceBuilder::ORANGE, "ui_icon_restart", "Retry", 76.0f);
    n->SetActive(false);
    return screen;
}

// ---- popups ---------------------------------------------------------------------------------

// The popup's parts: backdrop, card and the round close button on the card's corner.
template <typename Popup>
Popup* PopupFrame(Node& canvas, const std::string& name, Vector2 size, Color header, const std::string& title,
                  Node*& card)
{
    // Builds the frame shared by the popups and returns the component, with the card handed back
    // through the reference for the caller to fill. Popup must have the fields blackPanel,
    // mainPanel and btnClose; the template finds them by name at compile time.
    Node* n = Stretch(canvas, name);
    auto* popup = n->AddComponent<Popup>();
    Node* veil = Stretch(*n, "BlackPanel");
    // The veil keeps its raycast target, so presses beside the card stop here and do not reach the
    // screens below.
    AddImage(*veil, "", Color(0.02f, 0.03f, 0.08f, 0.62f));
    popup->blackPanel = veil;
    card = Card(*n, size, {0.0f, 40.0f}, header, title);
    popup->mainPanel = card;
    // Made after the card's own parts and so drawn over its header; what the caller adds later
    // comes above the button in turn.
    Node* close = Rect(*card, "BtnClose", {1.0f, 1.0f}, {110.0f, 110.0f}, {-75.0f, -150.0f});
    AddImage(*close, "ui_circle", InterfaceBuilder::INK);
    AddImage(*Rect(*close, "Icon", {0.5f, 0.5f}, {56.0f, 56.0f}), "ui_icon_close", Color::White())
        ->raycastTarget = false;
    popup->btnClose = close->AddComponent<Button>();
    // The popup is already switched off when the caller adds its contents, so those parts stay
    // unseen while they are built.
    n->SetActive(false);
    return popup;
}

// Fills the shared frame with a row of stars, two lines of text and two answers. The stars cannot
// be pressed and carry no score: the only controls are the two answers and the frame's close
// button.
PopupRating* BuildRatingPopup(Node& canvas)
{
    Node* card = nullptr;
    auto* popup = PopupFrame<PopupRating>(canvas, "PopupRating", {860.0f, 900.0f}, InterfaceBuilder::BLUE,
                                          "Rate Us", card);
    for (int i = 0; i < 5; ++i)
    {
        // The five centres run from -270 to 270 in steps of 135, which leaves 15 units between
        // stars 120 wide.
        Node* star = Rect(*card, "Star" + std::to_string(i), {0.5f, 0.5f}, {120.0f, 120.0f},
                          {(static_cast<float>(i) - 2.0f) * 135.0f, 190.0f});
        AddImage(*star, "ui_star", Color(1.0f, 0.8f, 0.2f, 1.0f))->raycastTarget = false;
    }
    Node* question = Rect(*card, "Question", {0.5f, 0.5f}, {760.0f, 100.0f}, {0.0f, 40.0f});
    AddTerm(*question, "Enjoying the game?", 62.0f, InterfaceBuilder::INK);
    Node* text = Rect(*card, "Text", {0.5f, 0.5f}, {760.0f, 90.0f}, {0.0f, -40.0f});
    AddTerm(*text, "Tell us with a rating!", 50.0f, Color(0.4f, 0.45f, 0.58f, 1.0f))->bold = false;
    popup->btnLoveIt = MakeButton(*card, "BtnLoveIt", {0.5f, 0.0f}, {540.0f, 170.0f}, {0.0f, 250.0f},
                                  InterfaceBuilder::GREEN, "ui_star", "Love it!", 72.0f);
    Node* noThanks = Rect(*card, "BtnNoThanks", {0.5f, 0.0f}, {460.0f, 100.0f}, {0.0f, 90.0f});
    AddImage(*noThanks, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*noThanks, "No, thanks", 52.0f, Color(0.45f, 0.5f, 0.62f, 1.0f))->bold = false;
    popup->btnNoThank = noThanks->AddComponent<Button>();
    return popup;
}

// A row of the settings: its name on the left, its switch on the right.
Button* SettingsRow(Node& card, const std::string& name, const std::string& label, float y)
{
    // The name builds both node names: "Sound" gives "SoundName" for the text and "BtnSound" for
    // the switch. The shared y keeps the two on one line.
    Node* text = Rect(card, name + "Name", {0.5f, 0.5f}, {460.0f, 120.0f}, {-150.0f, y});
    Text* t = AddTerm(*text, label, 50.0f, InterfaceBuilder::INK);
    t->alignment = Text::Align::Left;
    // Every row starts with the "On" label in green, whatever the stored setting is. The caller
    // keeps the returned button, through which the look can be changed later.
    return MakeButton(card, "Btn" + name, {0.5f, 0.5f}, {250.0f, 120.0f}, {235.0f, y},
                      InterfaceBuilder::GREEN, "", UiText(ComfortText::On), 56.0f);
}

// Lays out the settings card from the top: four rows 150 units apart (300, 150, 0, -150 from the
// card's centre), then support, privacy and advert choices measured from its bottom edge. The two
// groups use different anchors, so a change of the card's height moves them towards or away from
// each other.
PopupSettings* BuildSettingsPopup(Node& canvas)
{
    Node* card = nullptr;
    auto* popup = PopupFrame<PopupSettings>(canvas, "PopupSettings", {860.0f, 1180.0f},
                                            InterfaceBuilder::BLUE, UiText(ComfortText::SettingsTitle), card);
    // The first row keeps clear of the close button on the card's corner.
    popup->btnSound = SettingsRow(*card, "Sound", UiText(ComfortText::Sound), 300.0f);
    popup->btnSymbols = SettingsRow(*card, "Symbols", UiText(ComfortText::ColourSymbols), 150.0f);
    // A sample badge on the switch's corner shows the symbols at once, whatever the level on the
    // board (single-colour levels have none to show).
    Node* sample =
        Rect(popup->btnSymbols->GetNode(), "SymbolSample", {1.0f, 1.0f}, {64.0f, 64.0f}, {-10.0f, -10.0f});
    AddImage(*sample, "ui_circle", Color(0.93f, 0.27f, 0.3f, 1.0f))->raycastTarget = false;
    AddImage(*Stretch(*sample, "Symbol"), ColourSymbol::PictureName(1), Color::White())->raycastTarget =
        false;
    // Kept by the popup so that the sample can be switched together with the symbols setting.
    popup->symbolSample = sample;
    popup->btnMotion = SettingsRow(*card, "Motion", UiText(ComfortText::ReducedMotion), 0.0f);
    popup->btnLanguage = SettingsRow(*card, "Language", UiText(ComfortText::Language), -150.0f);
    popup->btnSupport = MakeButton(*card, "BtnSupport", {0.5f, 0.0f}, {600.0f, 150.0f}, {0.0f, 270.0f},
                                   InterfaceBuilder::ORANGE, "", UiText(ComfortText::ContactSupport), 60.0f);
    Node* privacy = Rect(*card, "BtnPrivacy", {0.5f, 0.0f}, {520.0f, 100.0f}, {0.0f, 120.0f});
    // Invisible but pressable, like the "No, thanks" area on the win card; the link below is made
    // the same way, only 60 units high to fit under this one.
    AddImage(*privacy, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*privacy, UiText(ComfortText::PrivacyPolicy), 52.0f, InterfaceBuilder::BLUE)->bold = false;
    popup->btnPrivacy = privacy->AddComponent<Button>();
    Node* choices = Rect(*card, "BtnAdChoices", {0.5f, 0.0f}, {520.0f, 60.0f}, {0.0f, 40.0f});
    AddImage(*choices, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*choices, UiText(ComfortText::AdChoices), 44.0f, InterfaceBuilder::BLUE)->bold = false;
    popup->btnAdChoices = choices->AddComponent<Button>();
    // Made last, so it is drawn over the links at the card's bottom edge. Its picture takes no
    // raycasts, so the notice's pill does not catch presses meant for them.
    Node* notice = Rect(*card, "Notice", {0.5f, 0.0f}, {760.0f, 90.0f}, {0.0f, 0.0f});
    AddImage(*notice, "ui_pill", Color(0.02f, 0.03f, 0.08f, 0.85f), true)->raycastTarget = false;
    popup->txtNotice = AddText(*Stretch(*notice, "Text"), "", 40.0f, Color::White());
    popup->txtNotice->bold = false;
    notice->SetActive(false);
    return popup;
}

// Shows the gift, the gold it holds and two ways to take it. The glow and the gift share one
// centre, and the glow is made first so that it lies behind.
PopupGiftboxLevelUp* BuildGiftPopup(Node& canvas)
{
    Node* card = nullptr;
    auto* popup = PopupFrame<PopupGiftboxLevelUp>(canvas, "PopupGiftboxLevelUp", {860.0f, 960.0f},
                                                  InterfaceBuilder::PURPLE, "Gift Box!", card);
    Node* glow = Rect(*card, "Glow", {0.5f, 0.5f}, {520.0f, 520.0f}, {0.0f, 190.0f});
    AddImage(*glow, "ui_glow", Color(1.0f, 0.85f, 0.3f, 0.8f))->raycastTarget = false;
    Node* gift = Rect(*card, "Gift", {0.5f, 0.5f}, {230.0f, 230.0f}, {0.0f, 190.0f});
    AddImage(*gift, "ui_circle", InterfaceBuilder::PURPLE)->raycastTarget = false;
    AddImage(*Rect(*gift, "Icon", {0.5f, 0.5f}, {170.0f, 170.0f}), "ui_icon_gift", Color::White())
        ->raycastTarget = false;
    Node* amount = Rect(*card, "Amount", {0.5f, 0.5f}, {420.0f, 120.0f}, {0.0f, 0.0f});
    AddImage(*Rect(*amount, "Coin", {0.0f, 0.5f}, {110.0f, 110.0f}, {60.0f, 0.0f}), "ui_coin", Color::White())
        ->raycastTarget = false;
    // Starts at "0" as a placeholder; the popup keeps the text so that the real amount can be
    // written before it is shown.
    popup->txtGold = AddText(*Rect(*amount, "Text", {0.5f, 0.5f}, {280.0f, 120.0f}, {60.0f, 0.0f}), "0",
                             80.0f, InterfaceBuilder::INK);
    popup->btnGetX = MakeButton(*card, "BtnGetX3", {0.5f, 0.0f}, {560.0f, 160.0f}, {0.0f, 300.0f},
                                InterfaceBuilder::ORANGE, "ui_icon_video", "Get x{0}", 70.0f);
    // The same pattern as on the win card, here with 3 for its {0}: the button reads "Get x3".
    LabelNumbers(*popup->btnGetX, "Get x{0}", {3});
    popup->btnGet = MakeButton(*card, "BtnGet", {0.5f, 0.0f}, {400.0f, 130.0f}, {0.0f, 120.0f},
                               InterfaceBuilder::BLUE, "", "Get", 64.0f);
    return popup;
}

// ---- coin flight ----------------------------------------------------------------------------

EffectCoinClaim* BuildCoinClaim(Node& canvas)
{
    // Builds what EffectCoinClaim::SpawnEffect expects: a container and the coin images inside it.
    // Both levels start hidden, because the flight switches the container and the single coins
    // separately.
    Node* n = Stretch(canvas, "EffectCoinClaim");
    auto* effect = n->AddComponent<EffectCoinClaim>();
    Node* coins = Stretch(*n, "Coins");
    effect->EffectCoins = coins;
    for (int i = 0; i < COIN_IMAGES; ++i)
    {
        // The coins are anchored to the canvas's top right corner, so START_POINT puts them 325
        // units left of it and 1245 below. The flight's end point is written to the same
        // anchoredPosition and must be measured from this corner too.
        Node* c = Rect(*coins, "Coin" + std::to_string(i), {1.0f, 1.0f}, {96.0f, 96.0f},
                       EffectCoinClaim::START_POINT);
        Image* img = AddImage(*c, "ui_coin", Color::White());
        img->raycastTarget = false;
        c->SetActive(false);
        // The place in the list is the order of flight: a gain smaller than the list uses the
        // first coins and leaves the rest hidden.
        effect->effectCoins.push_back(img);
    }
    coins->SetActive(false);
    return effect;
}

} // namespace

// Builds the whole interface under one canvas and returns pointers to its parts. Children made
// later are drawn above earlier ones, so the order of the calls is the layering: game screen,
// block palette, result cards, shop, popups, gold panel and, on top, the flying coins. Moving a
// call changes what covers what.
InterfaceParts InterfaceBuilder::Build(Node& root, bool development)
{
    InterfaceParts parts;
    parts.root = &root;
    parts.group = root.AddComponent<UIGroup>();
    Node* canvasNode = root.CreateChild("Canvas");
    parts.canvas = canvasNode->AddComponent<Engine::Canvas>();
    canvasNode->AddComponent<RectTransform>()->SetStretch();
    parts.eventSystem = canvasNode->AddComponent<Engine::EventSystem>();
    parts.group->canvas = parts.canvas;
    parts.group->canvasScaler = parts.canvas;
    parts.group->eventSystem = parts.eventSystem;

    parts.inGame = BuildInGame(*canvasNode);
    // The developer's test controller moves this label; it stays hidden in the game.
    Node* hello = Rect(*canvasNode, "TextHello", {0.5f, 0.5f}, {600.0f, 120.0f}, {0.0f, 0.0f});
    parts.group->textHello = AddTerm(*hello, "Hello", 60.0f, Color::White(), true);
    hello->SetActive(false);
    // Built into the in-game screen's node, not the canvas, so the caption disappears with that
    // screen and stays under the cards.
    parts.onboarding = BuildOnboarding(parts.inGame->GetNode());
    BuildChoosePalette(*canvasNode, *parts.group); // over the board, under the cards
    parts.win = BuildWin(*canvasNode);
    parts.lose = BuildLose(*canvasNode);
    // The shop sits under the gold panel, which it shows over itself.
    parts.shop = BuildShop(*canvasNode, development);
    parts.group->screenShop = parts.shop;
    parts.popupRating = BuildRatingPopup(*canvasNode);
    parts.popupGiftbox = BuildGiftPopup(*canvasNode);
    parts.popupSettings = BuildSettingsPopup(*canvasNode);
    // Null until BuildGoldPanel sets it through the reference. The panel must therefore be built
    // before SetCoinClaim receives the icon.
    Engine::RectTransform* coinIcon = nullptr;
    parts.goldPanel = BuildGoldPanel(*canvasNode, *parts.group, coinIcon);
    // Comes after the gold panel so that the coins are drawn above the counter they land on.
    parts.coinClaim = BuildCoinClaim(*canvasNode);
    parts.group->SetGoldPanel(parts.goldPanel);
    parts.group->SetCoinClaim(parts.coinClaim, coinIcon);
    auto popups = std::make_shared<Popups>();
    popups->popupRating = parts.popupRating;
    popups->popupGiftboxLevelUp = parts.popupGiftbox;
    popups->popupSettings = parts.popupSettings;
    // The group gets a plain pointer that owns nothing; the object lives as long as a shared
    // pointer to it does. The pointer must be taken before the move below, which leaves the local
    // one empty.
    parts.group->popups = popups.get();
    Pool::Set(std::move(popups));
    return parts;
}

// Adds the group to the given node and one child per burst. With bursts at 0 or less the group is
// still returned, but without children.
ConfettiGroup* InterfaceBuilder::BuildConfetti(Node& root, int bursts)
{
    auto* group = root.AddComponent<ConfettiGroup>();
    for (int i = 0; i < bursts; ++i)
    {
        auto* fx = root.CreateChild("Burst" + std::to_string(i))->AddComponent<Engine::ParticleEffect>();
        fx->effect = "confetti";
        fx->duration = 1.6f;
        fx->sortingOrder = 50;
        // Each burst gets its own seed (977, 1954, 2931 and so on), so bursts fired together do
        // not repeat the same pattern.
        fx->seed = 977u * static_cast<uint32_t>(i + 1);
    }
    return group;
}

// Makes the picture and adds the BaseParticleProgress component. GiftBoxProgress looks for that
// component on the spark it spawns and gives up without it. Sorting order 60 puts the spark above
// the confetti at 50 and below the tutorial hand at 70.
void InterfaceBuilder::BuildProgressSpark(Node& node)
{
    auto* spark = node.AddComponent<Engine::SpriteRenderer>();
    spark->sprite = "spark";
    spark->sortingOrder = 60;
    node.AddComponent<BaseParticleProgress>();
}

// Turns the given node itself into the hand and hides it until the guide needs it. The guide keeps
// only a plain pointer, so the node must live as long as the guide uses it.
void InterfaceBuilder::BuildTutorialHand(Node& root, OnboardingGuide& guide)
{
    auto* sprite = root.AddComponent<Engine::SpriteRenderer>();
    sprite->sprite = "tutorial_hand";
    sprite->sortingOrder = 70;
    root.SetActive(false);
    guide.hand = &root;
}

// The controller gets a child node of its own, so it can be switched or removed without touching
// the hub's other parts.
UIController* InterfaceBuilder::AddController(Node& hub)
{
    return hub.CreateChild("UIController")->AddComponent<UIController>();
}

} // namespace Korvel
