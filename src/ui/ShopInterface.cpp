// Index: item tile · claim card · category tab · no-ads tab · the screen.
#include "engine/Node.h"
#include "engine/Spinner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tools/LocalizationWrapper.h"
#include "ui/FitToCanvas.h"
#include "ui/InterfaceBuilder.h"
#include "ui/ItemClaimShop.h"
#include "ui/ItemShop.h"
#include "ui/MotionDecor.h"
#include "ui/PagedScroll.h"
#include "ui/ScreenShop.h"
#include "ui/UiParts.h"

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

const Color CARD{0.16f, 0.2f, 0.34f, 1.0f};
const Color DARK{0.06f, 0.08f, 0.15f, 0.85f};
const Color TAB_OFF{0.2f, 0.25f, 0.42f, 1.0f};
constexpr float VIEW = 960.0f; // the paged view's side
// Tiles are 440 wide, so centres 235 from the middle leave 30 units between two tiles (each starts
// 15 from the centre) and 25 between a tile and the page's edge (455 against 480).
constexpr float SLOT = 235.0f; // a slot's offset from the page centre
// The dots are made once with the tab, while pages come on demand, so this is the highest number
// of pages that get a dot. A row of six takes 5 * 70 + 40 = 390 units of the 960.
constexpr int MAX_DOTS = 6;

// Keeps a decoration from taking the pointer away from the button it lies on. It hands the same
// image back so the call can wrap AddImage inside an expression; the image must not be null.
Image* NoHit(Image* image)
{
    image->raycastTarget = false;
    return image;
}

// ---- item tile ------------------------------------------------------------------------------------

ItemShop* BuildItem(Node& page, int slot)
{
    // Slots fill the page by rows from the top left: 0 is (-235, 235), 1 is (235, 235), 2 is
    // (-235, -235) and 3 is (235, -235). A slot above 3 would land on the bottom row again, over 2
    // or 3.
    Vector2 at{slot % 2 == 0 ? -SLOT : SLOT, slot < 2 ? SLOT : -SLOT};
    Node* n = Rect(page, "Item" + std::to_string(slot), {0.5f, 0.5f}, {440.0f, 440.0f}, at);
    // The tile's own panel is the picture that keeps taking hits, on the same node as the button.
    // The pictures and the name added below give theirs up, so a tap anywhere on the tile selects
    // it.
    AddImage(*n, "ui_panel", CARD, true);
    auto* item = n->AddComponent<ItemShop>();
    item->m_BtnSelect = n->AddComponent<Button>();
    Node* icon = Rect(*n, "Icon", {0.5f, 0.5f}, {250.0f, 250.0f}, {0.0f, 40.0f});
    item->m_ImgIcon = NoHit(AddImage(*icon, "", Color::White()));
    // The normal and the theme background fill the same rectangle under the name. Both are built
    // active, so the choice between them is left to the item.
    item->bgNameNormal = Rect(*n, "NameBg", {0.5f, 0.0f}, {400.0f, 84.0f}, {0.0f, 64.0f});
    NoHit(AddImage(*item->bgNameNormal, "ui_pill", DARK, true));
    item->bgNameThemeItem = Rect(*n, "NameBgTheme", {0.5f, 0.0f}, {400.0f, 84.0f}, {0.0f, 64.0f});
    NoHit(AddImage(*item->bgNameThemeItem, "ui_pill", InterfaceBuilder::PURPLE, true));
    Node* name = Rect(*n, "Name", {0.5f, 0.0f}, {390.0f, 84.0f}, {0.0f, 66.0f});
    item->m_TxtItemName = AddText(*name, "", 44.0f, Color::White(), true);
    item->m_TxtItemName->raycastTarget = false;

    // The veil covers the whole tile but takes no hits, so a tap on a locked tile still reaches
    // its button.
    item->m_BlockObj = Stretch(*n, "Lock");
    NoHit(AddImage(*item->m_BlockObj, "ui_panel", Color(0.02f, 0.03f, 0.08f, 0.62f), true));
    Node* lock = Rect(*item->m_BlockObj, "Icon", {0.5f, 0.5f}, {130.0f, 130.0f}, {0.0f, 40.0f});
    NoHit(AddImage(*lock, "ui_icon_lock", Color(1.0f, 1.0f, 1.0f, 0.9f)));

    item->m_SelectedObj = Stretch(*n, "Selected");
    Node* ring = Stretch(*item->m_SelectedObj, "Ring");
    // Negative margins push the ring 10 units past each edge of the tile, to 460 across. It then
    // ends 465 from the page's centre, inside the 480 at which the view's mask cuts.
    ring->GetComponent<RectTransform>()->SetStretch(-10.0f, -10.0f, -10.0f, -10.0f);
    NoHit(AddImage(*ring, "ui_frame", InterfaceBuilder::GREEN, true));
    // The badge hangs on the top right corner: 96 wide with its centre 40 inside, it sticks out 8
    // units past the tile.
    Node* badge = Rect(*item->m_SelectedObj, "Badge", {1.0f, 1.0f}, {96.0f, 96.0f}, {-40.0f, -40.0f});
    NoHit(AddImage(*badge, "ui_circle", InterfaceBuilder::GREEN));
    NoHit(AddImage(*Rect(*badge, "Check", {0.5f, 0.5f}, {60.0f, 60.0f}), "ui_icon_check", Color::White()));
    return item;
}

// ---- claim card -----------------------------------------------------------------------------------

ItemClaimShop* BuildClaim(Node& screen)
{
    Node* n = Stretch(screen, "ItemClaim");
    auto* claim = n->AddComponent<ItemClaimShop>();
    Backdrop(*n, 0.78f);
    // The card is built at its hidden height, read from ItemClaimShop, so the builder keeps no
    // second copy of the number.
    Node* card = Rect(*n, "Card", {0.5f, 0.5f}, {760.0f, 940.0f}, {0.0f, ItemClaimShop::HIDDEN_Y});
    claim->m_RectItem = card->GetComponent<RectTransform>();
    card->AddComponent<Engine::CanvasGroup>(); // the card's fade when motion is reduced
    // The rays are far larger than the card (1500 against 760 by 940) and are made before the
    // panel, so the panel covers their middle and they show around it.
    claim->m_EffectObj = Rect(*card, "Effect", {0.5f, 0.5f}, {1500.0f, 1500.0f}, {0.0f, 60.0f});
    NoHit(AddImage(*claim->m_EffectObj, "ui_rays", Color(1.0f, 0.9f, 0.5f, 0.6f)));
    // At 12 degrees a second the rays take 30 seconds for a full turn.
    claim->m_EffectObj->AddComponent<Engine::Spinner>()->degreesPerSecond = -12.0f;
    claim->m_EffectObj->AddComponent<MotionDecor>();
    NoHit(AddImage(*Rect(*claim->m_EffectObj, "Glow", {0.5f, 0.5f}, {900.0f, 900.0f}), "ui_glow",
                   Color(1.0f, 0.85f, 0.4f, 0.55f)));
    // Unlike the decorations, the panel still takes hits, so a tap on the card stops here instead
    // of falling through to what lies behind.
    AddImage(*Stretch(*card, "Panel"), "ui_panel", Color::White(), true);
    // With no offset from the card's top edge, the 150 high band sits half above the card and half
    // on it.
    Node* band = Rect(*card, "Header", {0.5f, 1.0f}, {620.0f, 150.0f}, {});
    NoHit(AddImage(*band, "ui_pill", InterfaceBuilder::PURPLE, true));
    AddTerm(*Stretch(*band, "Title"), "New item!", 70.0f, Color::White(), true)->raycastTarget = false;

    // The mystery picture and the revealed item are separate nodes over the same part of the card,
    // so either can be switched as a whole. The claim button below belongs to the card itself and
    // does not go away with one of them.
    claim->m_LockObj = Rect(*card, "Closed", {0.5f, 0.5f}, {400.0f, 400.0f}, {0.0f, 40.0f});
    NoHit(AddImage(*claim->m_LockObj, "ui_mystery", Color::White()));
    claim->m_ItemObj = Stretch(*card, "Revealed");
    Node* icon = Rect(*claim->m_ItemObj, "Icon", {0.5f, 0.5f}, {320.0f, 320.0f}, {0.0f, 48.0f});
    claim->m_ImgIcon = NoHit(AddImage(*icon, "", Color::White()));
    Node* name = Rect(*claim->m_ItemObj, "Name", {0.5f, 0.0f}, {680.0f, 100.0f}, {0.0f, 262.0f});
    claim->m_TxtName = AddText(*name, "", 64.0f, InterfaceBuilder::INK);
    claim->m_TxtName->raycastTarget = false;
    claim->m_BtnClaim = MakeButton(*card, "BtnClaim", {0.5f, 0.0f}, {480.0f, 160.0f}, {0.0f, 130.0f},
                                   InterfaceBuilder::GREEN, "", "Claim", 72.0f);
    n->SetActive(false);
    return claim;
}

// ---- category tab ---------------------------------------------------------------------------------

// The paged view of one category: pages are made on demand by the screen (pageObj).
PagedScroll* BuildCategoryTab(Node& tab)
{
    Node* view = Rect(tab, "View", {0.5f, 0.5f}, {VIEW, VIEW}, {0.0f, 50.0f});
    // A hit target over the whole view, so a drag may start between items.
    AddImage(*view, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    // Pages stand side by side inside the content, so without the mask the neighbours of the
    // current page would show beside the view.
    view->AddComponent<Engine::RectMask>();
    auto* scroll = view->AddComponent<PagedScroll>();
    // This has to equal the distance between pages that pageObj uses below; otherwise the scroll
    // would stop between two pages.
    scroll->pageWidth = VIEW;
    Node* content = Rect(*view, "Content", {0.5f, 0.5f}, {VIEW, VIEW});
    scroll->content = content->GetComponent<RectTransform>();
    // The offset comes to 50 - 480 - 36 = -466. The row is 60 high, so its top is at -436, 6 units
    // below the view's bottom edge at -430.
    Node* dots = Rect(tab, "Dots", {0.5f, 0.5f}, {VIEW, 60.0f}, {0.0f, 50.0f - VIEW * 0.5f - 36.0f});
    for (int i = 0; i < MAX_DOTS; ++i)
    {
        // Centres the full row: dot 0 is at -2.5 * 70 = -175 and dot 5 at 175. LayOutDots moves
        // them again once pages are made.
        float x = (static_cast<float>(i) - static_cast<float>(MAX_DOTS - 1) * 0.5f) * 70.0f;
        Node* dot = Rect(*dots, "Dot" + std::to_string(i), {0.5f, 0.5f}, {40.0f, 40.0f}, {x, 0.0f});
        // The position in this list is the dot's page number, the same i that its click passes to
        // GoToScreen.
        scroll->dots.push_back(AddImage(*dot, "ui_circle", Color::White()));
        // The click handler keeps a Ref and not the bare pointer, so a click that arrives after
        // the scroll is gone does nothing.
        Engine::Ref<PagedScroll> ref(scroll);
        dot->AddComponent<Button>()->onClick.AddListener(
            [ref, i]
            {
                if (PagedScroll* s = ref.Get())
                {
                    s->GoToScreen(i);
                }
            });
    }
    return scroll;
}

// Centres the first dots for the given number of pages: one page puts dot 0 at 0, two put dots at
// -35 and 35, three at -70, 0 and 70. Dots past that number carry on to the right; this changes
// only their place, not whether they show.
void LayOutDots(PagedScroll& scroll, int pages)
{
    for (int i = 0; i < static_cast<int>(scroll.dots.size()); ++i)
    {
        float x = (static_cast<float>(i) - static_cast<float>(pages - 1) * 0.5f) * 70.0f;
        scroll.dots[static_cast<size_t>(i)]->GetNode().GetComponent<RectTransform>()->anchoredPosition.x = x;
    }
}

// ---- no-ads tab -----------------------------------------------------------------------------------

void BuildNoAdsTab(Node& tab, ScreenShop& screen, bool development)
{
    Node* card = Card(tab, {880.0f, 940.0f}, {0.0f, 0.0f}, InterfaceBuilder::PURPLE, "No adverts");
    NoHit(AddImage(*Rect(*card, "Icon", {0.5f, 0.5f}, {300.0f, 300.0f}, {0.0f, 160.0f}), "ui_icon_noads",
                   InterfaceBuilder::PURPLE));
    Node* text = Rect(*card, "Text", {0.5f, 0.5f}, {760.0f, 140.0f}, {0.0f, -60.0f});
    AddTerm(*text, "Play every level without adverts", 50.0f, InterfaceBuilder::INK)->bold = false;
    screen.m_BtnNoAds = MakeButton(*card, "BtnNoAds", {0.5f, 0.0f}, {560.0f, 160.0f}, {0.0f, 250.0f},
                                   InterfaceBuilder::GREEN, "", "Remove Ads", 66.0f);
    // The label takes exactly the place of the buy button, so the two are meant to be shown in
    // turn. Both are built active here.
    screen.m_PurchasedObj = Rect(*card, "Purchased", {0.5f, 0.0f}, {560.0f, 160.0f}, {0.0f, 250.0f});
    AddTerm(*screen.m_PurchasedObj, "Purchased", 66.0f, InterfaceBuilder::GREEN);
    Node* restore = Rect(*card, "BtnRestore", {0.5f, 0.0f}, {520.0f, 90.0f}, {0.0f, 100.0f});
    // The fully transparent picture gives this text-only button a hit area of the whole 520 by 90
    // rectangle.
    AddImage(*restore, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    AddTerm(*restore, "Restore purchases", 46.0f, Color(0.45f, 0.5f, 0.62f, 1.0f))->bold = false;
    screen.m_BtnRestorePurchase = restore->AddComponent<Button>();
    // Outside development the button is not made and m_BtnShopTest is left untouched, so code that
    // uses it must allow for a missing button.
    if (development)
    {
        screen.m_BtnShopTest = MakeButton(tab, "BtnShopTest", {0.5f, 0.0f}, {420.0f, 110.0f}, {0.0f, -60.0f},
                                          InterfaceBuilder::ORANGE, "", "Test purchase", 46.0f);
    }
}

// One tab button: an active and an inactive picture over one hit area.
Button* BuildTabButton(Node& bar, int tab, const std::string& icon, const std::string& label,
                       ScreenShop::TabButtonObj& obj)
{
    // The 2 is the middle index of five tabs, giving centres at -408, -204, 0, 204 and 408.
    // Buttons 192 wide leave gaps of 12 and end at 504, inside the bar's half width of 520.
    // Another tab means new numbers here.
    float x = (static_cast<float>(tab) - 2.0f) * 204.0f;
    Node* n = Rect(bar, "Tab" + std::to_string(tab), {0.5f, 0.5f}, {192.0f, 160.0f}, {x, 0.0f});
    AddImage(*n, "", Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto* button = n->AddComponent<Button>();
    // Both states get the same layout and differ only in colours, so a tab does not shift when it
    // is switched. Their pictures take no hits; the transparent one on the parent does.
    for (bool active : {true, false})
    {
        Node* state = Stretch(*n, active ? "Active" : "Inactive");
        NoHit(AddImage(*state, "ui_button", active ? InterfaceBuilder::ORANGE : TAB_OFF, true));
        Color ink = active ? Color::White() : Color(1.0f, 1.0f, 1.0f, 0.6f);
        if (!icon.empty())
        {
            NoHit(AddImage(*Rect(*state, "Icon", {0.5f, 0.5f}, {112.0f, 112.0f}, {0.0f, 8.0f}), icon, ink));
        }
        else
        {
            AddTerm(*Rect(*state, "Label", {0.5f, 0.5f}, {180.0f, 100.0f}, {0.0f, 8.0f}), label, 42.0f, ink)
                ->raycastTarget = false;
        }
        (active ? obj.active : obj.inactive) = state;
    }
    return button;
}

} // namespace

// ---- the screen -----------------------------------------------------------------------------------

ScreenShop* InterfaceBuilder::BuildShop(Node& canvas, bool development)
{
    Node* n = Stretch(canvas, "ScreenShop");
    auto* screen = n->AddComponent<ScreenShop>();
    screen->isHideAllOtherScreen = false;
    AddImage(*n, "ui_shop_bg", Color::White());
    // Everything but the background keeps its layout above the banner, scaled down in a short
    // window.
    Node* content = Stretch(*n, "Content");
    content->AddComponent<FitToCanvas>();

    screen->m_BtnBack = MakeButton(*content, "BtnBack", {0.0f, 1.0f}, {150.0f, 150.0f}, {125.0f, -150.0f},
                                   InterfaceBuilder::BLUE, "ui_icon_back");
    Node* title = Rect(*content, "Title", {0.5f, 1.0f}, {520.0f, 130.0f}, {-40.0f, -150.0f});
    screen->m_TxtTitle = AddTerm(*title, "Tile", 76.0f, Color::White(), true);

    Node* bar = Rect(*content, "Tabs", {0.5f, 1.0f}, {1040.0f, 170.0f}, {0.0f, -345.0f});
    const char* icons[4] = {"skin_icon_tile_0", "skin_icon_gun_0", "skin_icon_bulb_0", "skin_icon_theme_0"};
    // The order fixes the tab index: it must agree with the icons above and with the index the
    // screen uses for m_Tabs, m_TabButtonObj and m_ScrollSnap. Pointers to the fields let the loop
    // fill each one by number.
    std::array<Button**, ScreenShop::TAB_COUNT> buttons = {&screen->m_BtnTabTile, &screen->m_BtnTabLaserGun,
                                                           &screen->m_BtnTabLightBulb, &screen->m_BtnTabTheme,
                                                           &screen->m_BtnTabNoAds};
    for (int tab = 0; tab < ScreenShop::TAB_COUNT; ++tab)
    {
        auto t = static_cast<size_t>(tab);
        *buttons[t] = BuildTabButton(*bar, tab, tab < 4 ? icons[t] : "", "NO ADS", screen->m_TabButtonObj[t]);
        Node* panel = Stretch(*content, "Panel" + std::to_string(tab));
        panel->GetComponent<RectTransform>()->SetStretch(0.0f, 420.0f, 0.0f, 440.0f);
        screen->m_Tabs[t] = panel;
        // The first four tabs are categories with a paged view. The last sells the removal of
        // adverts and gets no entry in m_ScrollSnap.
        if (tab < 4)
        {
            screen->m_ScrollSnap[t] = BuildCategoryTab(*panel);
        }
        else
        {
            BuildNoAdsTab(*panel, *screen, development);
        }
    }
    // The function is stored in the very screen it captures, so the bare pointer is good for as
    // long as the screen keeps it.
    screen->pageObj = [screen](ItemShopType type, int page) -> Node*
    {
        PagedScroll* scroll = screen->Scroll(type);
        // A type without a paged view gives no page, so the caller must be ready for null.
        if (!scroll || !scroll->content)
        {
            return nullptr;
        }
        // The page number is taken as the highest so far, so pages should be asked for in rising
        // order; asking for page 0 after page 2 would centre the dots for one page.
        LayOutDots(*scroll, page + 1);
        // Page 0 fills the view, page 1 starts out at x = 960 and page 2 at 1920, each one view
        // further right.
        return Rect(scroll->content->GetNode(), "Page" + std::to_string(page), {0.5f, 0.5f}, {VIEW, VIEW},
                    {static_cast<float>(page) * VIEW, 0.0f});
    };
    screen->itemShopObj = [](Node& page, int slot)
    {
        return BuildItem(page, slot);
    };

    // Price and random unlock.
    screen->m_RectBottomGroup = Rect(*content, "Bottom", {0.5f, 0.0f}, {1000.0f, 200.0f}, {0.0f, 360.0f});
    screen->m_BtnBuyItemByGold = MakeButton(*screen->m_RectBottomGroup, "BtnBuy", {0.5f, 0.5f},
                                            {660.0f, 200.0f}, {}, InterfaceBuilder::GREEN, "", "");
    Node* buy = &screen->m_BtnBuyItemByGold->GetNode();
    AddTerm(*Rect(*buy, "Label", {0.5f, 0.5f}, {620.0f, 80.0f}, {0.0f, 40.0f}), "Unlock Random", 60.0f,
            Color::White(), true)
        ->raycastTarget = false;
    NoHit(AddImage(*Rect(*buy, "Coin", {0.5f, 0.5f}, {70.0f, 70.0f}, {-95.0f, -40.0f}), "ui_coin",
                   Color::White()));
    screen->m_TxtGoldBuyItem = AddText(*Rect(*buy, "Price", {0.5f, 0.5f}, {220.0f, 80.0f}, {35.0f, -40.0f}),
                                       "500", 58.0f, Color::White(), true);
    screen->m_TxtGoldBuyItem->raycastTarget = false;

    // The gold advert, with its countdown.
    screen->m_GroupBtnGoldObj = Rect(*content, "GoldAds", {0.5f, 0.0f}, {600.0f, 150.0f}, {0.0f, 150.0f});
    screen->m_BtnAddGolds = MakeButton(*screen->m_GroupBtnGoldObj, "BtnAddGold", {0.5f, 0.5f},
                                       {560.0f, 150.0f}, {}, InterfaceBuilder::ORANGE, "");
    Node* addGold = &screen->m_BtnAddGolds->GetNode();
    NoHit(AddImage(*Rect(*addGold, "Video", {0.0f, 0.5f}, {84.0f, 84.0f}, {100.0f, 6.0f}), "ui_icon_video",
                   Color::White()));
    // The coin with its amount and the countdown share one rectangle on the button, so only one of
    // them should show at a time.
    screen->m_GoldObj = Rect(*addGold, "Gold", {0.5f, 0.5f}, {300.0f, 110.0f}, {50.0f, 4.0f});
    NoHit(AddImage(*Rect(*screen->m_GoldObj, "Coin", {0.0f, 0.5f}, {80.0f, 80.0f}, {40.0f, 0.0f}), "ui_coin",
                   Color::White()));
    Text* amount = AddText(*Rect(*screen->m_GoldObj, "Amount", {0.5f, 0.5f}, {200.0f, 110.0f}, {40.0f, 0.0f}),
                           "", 62.0f, Color::White(), true);
    // The amount is written out here and reads as +200; the label does not follow a change made to
    // a reward elsewhere.
    LocalizationWrapper::TranslationWith(amount, "+{0}", {200});
    screen->m_TxtTimeCountDown =
        AddText(*Rect(*addGold, "CountDown", {0.5f, 0.5f}, {300.0f, 110.0f}, {50.0f, 4.0f}), "05:00", 62.0f,
                Color::White(), true);
    screen->m_TxtTimeCountDown->raycastTarget = false;
    screen->m_LabelUnlockThemeObj =
        Rect(*content, "UnlockTheme", {0.5f, 0.0f}, {900.0f, 80.0f}, {0.0f, 520.0f});
    AddTerm(*screen->m_LabelUnlockThemeObj, "Unlock every theme to win a bonus", 44.0f, Color::White())
        ->bold = false;
    screen->m_LabelUnlockThemeObj->SetActive(false);

    // Built last inside the content so that the claim card and its backdrop lie over the tabs and
    // buttons.
    screen->m_ItemClaim = BuildClaim(*content);
    // Switched off only after everything is built. LocateScreen reads the shown state from the
    // node, so the shop starts as hidden.
    n->SetActive(false);
    return screen;
}

} // namespace Korvel
