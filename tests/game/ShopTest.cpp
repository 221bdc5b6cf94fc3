// The shop through the whole game: prices, random unlocks and the claim card, selecting, the
// level reward, the gold advert's cooldown and the skins on the board.
#include "ShopFixture.h"

#include "board/BaseGrid.h"
#include "board/GridSourceComponent.h"
#include "board/GridTargetComponent.h"
#include "engine/Drawable.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "levels/LevelController.h"
#include "levels/RandomHelper.h"
#include "shop/ShopController.h"
#include "ui/ScreenLevelWin.h"

#include <string>
#include <vector>

namespace Korvel::Testing
{
namespace
{

// Every frame picture of the board's plain cells.
std::vector<std::string> PlainFrames(GamePlayGroup& board)
{
    // Holds copies of the names, so a list taken before a purchase does not follow the board.
    // Cells without a main rotation node or a Border child are skipped, and the result may
    // therefore be empty.
    std::vector<std::string> frames;
    for (BaseComponent* cell : board.listGrids)
    {
        if (dynamic_cast<BaseGrid*>(cell) && cell->TransMainRot())
        {
            if (Engine::Node* border = cell->TransMainRot()->Find("Border"))
            {
                frames.push_back(border->GetComponent<Engine::SpriteRenderer>()->sprite);
            }
        }
    }
    return frames;
}

TEST_F(ShopFixture, ThePriceDecidesTheBuyButtonAndAShortRequestDoesNothing)
{
    struct Case
    {
        int tab;
        int gold;
        bool enabled;
        int goldLeft;
    };
    // The prices are 500 for tab 0 and 1,000 for tab 3. Having exactly the price is enough and
    // leaves 0; 999 is one coin short, so the button is off and the gold stays.
    for (Case c : {Case{0, 500, true, 0}, Case{3, 999, false, 999}, Case{3, 1000, true, 0}})
    {
        Play();
        // Gold is set before the shop opens, so selecting the tab judges the button by this
        // amount.
        Player().gold = c.gold;
        OpenShop(c.tab);
        auto type = static_cast<ItemShopType>(c.tab);
        EXPECT_EQ(Shop().m_BtnBuyItemByGold->interactable, c.enabled) << c.tab << " with " << c.gold;
        EXPECT_EQ(Shop().m_TxtGoldBuyItem->text, c.tab == 3 ? "1,000" : "500");
        // A request that still arrives (the button bypassed) is checked again.
        Shop().OnHandleBuyItem(false);
        EXPECT_EQ(Player().gold, c.goldLeft) << c.tab << " with " << c.gold;
        // One item is owned from the start; a purchase adds exactly one more and a refused request
        // adds none.
        EXPECT_EQ(Player().ListUnlocked(type).size(), c.enabled ? 2u : 1u);
        EXPECT_EQ(Shop().m_ItemClaim->GetNode().ActiveSelf(), c.enabled);
        EXPECT_EQ(sink->Last("click_btn_random") != nullptr, c.enabled);
    }
    // A request from the no-ads tab, or for a category already owned whole, takes no gold.
    Player().gold = 5000;
    // These ids have to cover every shipped bulb. If the config grew past eight, one would still
    // be locked and the button below would be enabled.
    Player().listLightBulbUnlocked = {0, 1, 2, 3, 4, 5, 6, 7};
    OpenShop(ScreenShop::TAB_NO_ADS);
    Shop().OnHandleBuyItem(false);
    Shop().OnSelectTab(2);
    EXPECT_FALSE(Shop().m_BtnBuyItemByGold->interactable);
    Shop().OnHandleBuyItem(false);
    EXPECT_EQ(Player().gold, 5000);
    // Gold given by event is saved.
    int saves = recorder->Count(EventList::SAVE_DATA);
    EventController::RaiseEvent(EventList::GamePlay::ADD_GOLD, EventParam(nullptr, 25));
    EXPECT_EQ(Player().gold, 5025);
    EXPECT_EQ(recorder->Count(EventList::SAVE_DATA), saves + 1);
}

TEST_F(ShopFixture, ABuyDrawsEachLockedItemAlike)
{
    Play();
    ShopController& controller = *Controllers::Get<ShopController>();
    // A fixed seed makes the draws the same on each run, so the bounds below cannot fail by chance
    // now and then.
    Engine::Random::Seed(7);
    // Tiles 0 and 3 owned: six locked, one of them past an owned one.
    constexpr int DRAWS = 600;
    constexpr int TILES = 8;
    std::vector<int> drawn(TILES, 0);
    for (int i = 0; i < DRAWS; ++i)
    {
        // Ownership is put back before each draw. Otherwise the bought tiles would pile up and the
        // later draws would choose from fewer than six.
        Player().listTileUnlocked = {0, 3};
        Player().tileSelected = 0;
        controller.OnBuyItem(ItemShopType::Tile, TILES);
        // Exactly one tile is added, at the end of the list, which is why back() below is the tile
        // just drawn.
        ASSERT_EQ(Player().listTileUnlocked.size(), 3u);
        ++drawn[static_cast<size_t>(Player().listTileUnlocked.back())];
    }
    EXPECT_EQ(drawn[0] + drawn[3], 0) << "an owned item is never drawn";
    for (int tile : {1, 2, 4, 5, 6, 7})
    {
        // 100 expected; the band is over four standard deviations wide.
        EXPECT_GT(drawn[static_cast<size_t>(tile)], 60) << "tile " << tile;
        // With 600 draws at one in six, the standard deviation is the root of 600 × 1/6 × 5/6,
        // about 9.1, so the 40 allowed on either side is about 4.4 of them.
        EXPECT_LT(drawn[static_cast<size_t>(tile)], 140) << "tile " << tile;
    }
}

TEST_F(ShopFixture, TheFifthItemSitsOnPageTwoAndClaimingItScrollsThere)
{
    Play();
    Player().listTileUnlocked = {0, 1, 2, 3, 5, 6, 7}; // only item 4 is left to draw
    Player().gold = 500;
    OpenShop(0);
    PagedScroll* scroll = Shop().Scroll(ItemShopType::Tile);
    ASSERT_EQ(scroll->PageCount(), 2);
    // Pages count from zero: index 1 is page two, and item 4 is the fifth tile.
    EXPECT_EQ(Shop().Items(ItemShopType::Tile)[4]->GetNode().Parent(), Shop().m_ListTransTabTile[1]);

    Shop().m_BtnBuyItemByGold->Click();
    // The bought item is selected at the click, before the reveal has run or the claim button is
    // pressed.
    EXPECT_EQ(Player().tileSelected, 4);
    EXPECT_FALSE(Shop().m_BtnBuyItemByGold->interactable) << "every tile is owned now";
    ItemClaimShop& claim = *Shop().m_ItemClaim;
    // The reveal takes a second: the closed box turns into the item, then the claim button comes.
    StepSeconds(0.55);
    // StepSeconds rounds to whole frames: 33 frames have passed here, then 39 when the item shows,
    // then 63 when the reveal is over.
    EXPECT_TRUE(claim.m_LockObj->ActiveSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(claim.m_ItemObj->ActiveSelf());
    EXPECT_FALSE(claim.IsRevealed());
    StepSeconds(0.4);
    ASSERT_TRUE(claim.IsRevealed());
    EXPECT_EQ(claim.m_TxtName->text, Shop().Items(ItemShopType::Tile)[4]->m_TxtItemName->text);

    claim.m_BtnClaim->Click();
    EXPECT_FALSE(claim.GetNode().ActiveSelf());
    // The page number changes at the claim click, while the content needs the following half
    // second to slide to its resting place.
    EXPECT_EQ(scroll->CurrentPage(), 1);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.x, -scroll->pageWidth);
    const auto* claimed = sink->Last("click_btn_claim");
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(std::get<std::string>(claimed->param.at("category")), "Tile");
}

TEST_F(ShopFixture, OnlyAnOwnedItemNotSelectedYetIsSelectedAndSaved)
{
    Play();
    OpenShop(0);
    const auto& items = Shop().Items(ItemShopType::Tile);
    int saves = recorder->Count(EventList::SAVE_DATA);
    items[0]->m_BtnSelect->Click(); // already selected
    items[1]->m_BtnSelect->Click(); // locked
    // Counts are compared with the number taken before the clicks, so saves made while the game
    // started do not matter.
    EXPECT_EQ(recorder->Count(EventList::SAVE_DATA), saves);
    EXPECT_EQ(sink->Last("use_item"), nullptr);
    EXPECT_EQ(Player().tileSelected, 0);

    Player().listTileUnlocked.push_back(1);
    // The unlock was written straight into the player data, so the shop has to be told to read it
    // again before item 1 stops looking locked.
    scene.ui.group->OnUpdateShopData();
    EXPECT_FALSE(items[1]->IsLocked());
    items[1]->m_BtnSelect->Click();
    EXPECT_EQ(Player().tileSelected, 1);
    EXPECT_EQ(recorder->Count(EventList::SAVE_DATA), saves + 1);
    EXPECT_TRUE(items[1]->IsSelected());
    EXPECT_FALSE(items[0]->IsSelected());
    const auto* used = sink->Last("use_item");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(std::get<std::string>(used->param.at("item")), items[1]->m_TxtItemName->text);
}

TEST_F(ShopFixture, TheLevelRewardIsTheSeededDrawOrFiveTimesItThenTheNextLevelComes)
{
    const int expected = RandomHelper::RangeWithSeed(1, 50, 100);
    for (bool advert : {true, false})
    {
        Play(1);
        Flags().isHaveEndgameReward = true; // a new game starts from fresh switches
        EXPECT_EQ(Flags().goldReward, expected);
        int gold = Player().gold;
        EXPECT_TRUE(SolveByTaps().empty());
        ScreenLevelWin* win = scene.ui.win;
        // The win screen must be both shown and focused before its buttons are clicked. The limit
        // of 600 frames is ten seconds at sixty frames a second.
        ASSERT_TRUE(StepUntil([win] { return win->IsShow() && win->IsFocus(); }, 600));
        StepSeconds(0.5);
        (advert ? win->btnGet : win->btnNoThanks)->Click();
        // No frame is stepped after the click, so the gold is paid at once; only the events that
        // lead to the next level wait. Play makes a new recorder each round, so the END_LEVEL_ADS
        // count below starts again.
        EXPECT_EQ(Player().gold, gold + expected * (advert ? 5 : 1)) << "advert " << advert;
        EXPECT_EQ(recorder->Count(EventList::GamePlay::END_LEVEL_ADS), 0) << "the coins fly first";
        ASSERT_TRUE(
            StepUntil([this] { return recorder->Count(EventList::GamePlay::END_LEVEL_ADS) == 1; }, 600));
        // Taken after the END_LEVEL_ADS event, so the wait below ends only on a board spawned
        // later than that.
        int spawns = scene.levels->SpawnCount();
        ASSERT_TRUE(StepUntil([&] { return scene.levels->SpawnCount() > spawns; }, 600)) << "no next level";
        EXPECT_EQ(Player().level, 2);
    }
}

TEST_F(ShopFixture, TheGoldAdvertPaysAndCoolsDownForFiveMinutes)
{
    Play();
    OpenShop(0);
    int gold = Player().gold;
    // Raising the event directly skips the button and the advert, leaving just the payment and the
    // cooldown to test.
    EventController::RaiseEvent(EventList::GamePlay::SHOP_ADD_GOLD);
    EXPECT_EQ(Player().gold, gold + 200);
    EXPECT_EQ(Shop().m_TxtTimeCountDown->text, "05:00");
    EXPECT_TRUE(Shop().m_TxtTimeCountDown->GetNode().ActiveSelf());
    EXPECT_FALSE(Shop().m_GoldObj->ActiveSelf());
    EXPECT_FALSE(Shop().m_BtnAddGolds->interactable);
    EXPECT_NE(sink->Last("reward_ads_gold"), nullptr);
    // Half a second of the 300 is left here. The text drops the fraction and already reads 00:00,
    // yet the button stays off; the next 0.6 seconds carry the clock past the end.
    StepSeconds(299.5);
    EXPECT_EQ(Shop().m_TxtTimeCountDown->text, "00:00");
    EXPECT_FALSE(Shop().m_BtnAddGolds->interactable);
    StepSeconds(0.6);
    EXPECT_TRUE(Shop().m_BtnAddGolds->interactable);
    EXPECT_TRUE(Shop().m_GoldObj->ActiveSelf());
    EXPECT_FALSE(Shop().m_TxtTimeCountDown->GetNode().ActiveSelf());
}

TEST_F(ShopFixture, ASkippedGoldAdvertPaysNothingAndStartsNoCooldown)
{
    // The fake has to exist before Play, which installs it while the scene is built and turns
    // isEditor off along with it.
    ads = std::make_shared<FakeAds>();
    ads->loaded[AdsEnum::REWARD] = true;
    Play(5);
    Player().gold = 100;
    OpenShop(0);
    Shop().m_BtnAddGolds->Click();
    // The click only asks for the advert. The outcome comes with this answer, and a skip leaves
    // the gold at 100 and the button ready for another try.
    ads->AnswerShow(AdsEnum::REWARD, AdsEventArgs::DONE_SKIP);
    EXPECT_EQ(Player().gold, 100);
    EXPECT_LE(Flags().timeLeftAddGold, 0.0f);
    EXPECT_TRUE(Shop().m_BtnAddGolds->interactable);
    // The same advert watched to its end pays.
    Shop().m_BtnAddGolds->Click();
    ads->AnswerShow(AdsEnum::REWARD, AdsEventArgs::DONE_NO_SKIP);
    EXPECT_EQ(Player().gold, 300);
}

TEST_F(ShopFixture, ABoughtTileOrThemeChangesTheBoardAtOnceAndOnEveryNewLevel)
{
    Play(40);
    // Pays for one tile at 500 and one theme at 1,000, which is why the gold ends at 0.
    Player().gold = 1500;
    // With only tile 3 and theme 2 missing, the random draw has one possible result each time, and
    // the skin names below can be exact. Adding shipped tiles or themes means adding their ids
    // here.
    Player().listTileUnlocked = {0, 1, 2, 4, 5, 6, 7};
    Player().listThemeUnlocked = {0, 1, 3, 4, 5};
    // Looping over an empty list would check nothing and still pass, so the board must have plain
    // cells to begin with.
    ASSERT_FALSE(PlainFrames(Board()).empty());
    for (const std::string& frame : PlainFrames(Board()))
    {
        ASSERT_EQ(frame, "skin_tile_0");
    }
    OpenShop(0);
    Shop().m_BtnBuyItemByGold->Click();
    // No frame is stepped between the click and this check: the purchase repaints the board
    // already in play.
    for (const std::string& frame : PlainFrames(Board()))
    {
        EXPECT_EQ(frame, "skin_tile_3");
    }
    Shop().OnSelectTab(3);
    Shop().m_BtnBuyItemByGold->Click();
    EXPECT_EQ(scene.levels->sprBorder->sprite, "skin_theme_2");
    EXPECT_EQ(Player().gold, 0);

    // The next board takes the selection as it spawns.
    EventController::RaiseEvent(EventList::GamePlay::NEW_GAME);
    Step(3);
    for (const std::string& frame : PlainFrames(Board()))
    {
        EXPECT_EQ(frame, "skin_tile_3");
    }
    for (GridSourceComponent* source : Board().listSource)
    {
        EXPECT_EQ(source->Border()->sprite, "skin_tile_3");
    }
    EXPECT_EQ(scene.levels->sprBorder->sprite, "skin_theme_2");
}

TEST_F(ShopFixture, ADragPagesTheViewAndAPressThatStaysPutSelectsTheItemUnderIt)
{
    Play();
    Player().listTileUnlocked = {0, 1};
    OpenShop(0);
    PagedScroll* scroll = Shop().Scroll(ItemShopType::Tile);
    const auto& items = Shop().Items(ItemShopType::Tile);
    // Turns an item's place on the canvas into screen coordinates, the ones the pointer calls
    // take.
    auto screenOf = [](ItemShop* item)
    {
        auto* rect = item->GetNode().GetComponent<Engine::RectTransform>();
        return rect->RootCanvas()->CanvasToScreen(rect->CanvasPosition());
    };
    // A tap on item 1 (it barely moves) selects it through the view.
    Engine::Vector2 at = screenOf(items[1]);
    Engine::Input::PointerDown(at);
    // Each pointer change gets a frame of its own, so press, move and release are handled one
    // after another.
    Step();
    Engine::Input::PointerMove(at + Engine::Vector2(3.0f, 0.0f));
    Step();
    Engine::Input::PointerUp(at);
    Step();
    EXPECT_EQ(Player().tileSelected, 1);
    EXPECT_EQ(scroll->CurrentPage(), 0);

    // A third of a page to the left: the view follows the finger, then snaps to page 2.
    struct Case
    {
        float dx;
        int page;
    };
    // Between the items the view itself takes the press.
    at = (screenOf(items[0]) + screenOf(items[1])) * 0.5f;
    // The cases run in sequence, each starting on the page where the last ended: left to page 1,
    // left again with no further page, 40 to the right, too short to turn, then 150 to the right,
    // back to page 0.
    for (Case c : {Case{-150.0f, 1}, Case{-150.0f, 1}, Case{40.0f, 1}, Case{150.0f, 0}})
    {
        Engine::Input::PointerDown(at);
        Step();
        Engine::Input::PointerMove(at + Engine::Vector2(c.dx, 0.0f));
        Step();
        EXPECT_TRUE(scroll->IsDragging());
        Engine::Input::PointerUp(at + Engine::Vector2(c.dx, 0.0f));
        Step();
        // The page is settled on release; the content then slides until it rests at minus the page
        // width times the page number.
        EXPECT_EQ(scroll->CurrentPage(), c.page) << c.dx;
        StepSeconds(0.4);
        EXPECT_FLOAT_EQ(scroll->content->anchoredPosition.x, -scroll->pageWidth * static_cast<float>(c.page));
        EXPECT_EQ(scroll->dots[static_cast<size_t>(c.page)]->color, scroll->dotOn);
    }
    EXPECT_EQ(Player().tileSelected, 1) << "a drag selects nothing";
    // The page dots go to their page.
    scroll->dots[1]->GetNode().GetComponent<Engine::Button>()->Click();
    // The last drag ended on page 0, so this click makes a real change of page.
    EXPECT_EQ(scroll->CurrentPage(), 1);
}

} // namespace
} // namespace Korvel::Testing
