/*
 * Turns the configuration in the content folder into a complete node tree and hands that tree to
 * the App. BuildGameScene works in three stages: it loads the assets, creates nodes and components
 * root by root, then joins them through listeners, so the board, levels, hints, interface and shop
 * signal each other through events. The GameScene it fills is both the workbench during assembly
 * and the result: raw pointers into the tree beside shared owners of the configuration, skins and
 * pictures. AddConsent extends a half-finished GameScene and needs its canvas, so it belongs in
 * the beforeLoad callback.
 */
#include "game/GameScene.h"
#include "game/GameLanguage.h"

#include "board/ChooseBlock.h"
#include "board/ColorConfig.h"
#include "board/ColorConfigLoader.h"
#include "board/GamePlayGroup.h"
#include "board/HintController.h"
#include "data/DataController.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Camera.h"
#include "engine/Drawable.h"
#include "engine/Picture.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "frame/Controllers.h"
#include "frame/EventController.h"
#include "frame/Pool.h"
#include "frame/StaticObjectsContainer.h"
#include "game/CheatCodeController.h"
#include "game/GameConfigLoader.h"
#include "game/GamePictures.h"
#include "game/TestController.h"
#include "levels/ChooseBlockMode.h"
#include "levels/GameConfig.h"
#include "levels/GameController.h"
#include "levels/LevelController.h"
#include "modules/CheatCode.h"
#include "modules/ModuleController.h"
#include "modules/NotificationBehaviour.h"
#include "services/ABTestController.h"
#include "services/AdsController.h"
#include "services/ConsentController.h"
#include "services/NotificationController.h"
#include "services/ServicesConfig.h"
#include "services/ServicesController.h"
#include "services/tracking/TrackingEvents.h"
#include "shop/InAppPurchase.h"
#include "shop/ScreenShopTest.h"
#include "shop/ShopCellSkin.h"
#include "shop/ShopConfigLoader.h"
#include "shop/ShopController.h"
#include "ui/ConfettiGroup.h"
#include "ui/ConsentScreen.h"
#include "ui/GiftBoxProgress.h"
#include "ui/PopupGiftboxLevelUp.h"
#include "ui/ScreenInGame.h"
#include "ui/ScreenLevelLose.h"
#include "ui/ScreenLevelWin.h"
#include "ui/ScreenShop.h"
#include "ui/UIController.h"
#include "ui/UIGroup.h"

namespace Korvel
{

// The scene stays in a local unique_ptr until the last step. An exception from any loader,
// including the services file read halfway through, therefore destroys the partial tree and leaves
// the App as it was.
GameScene BuildGameScene(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad)
{
    GameScene built;
    GameLanguage::Apply(paths);
    built.gameConfig = GameConfigLoader::Load(paths);
    built.colorConfig = std::make_shared<ColorConfig>(
        ColorConfigLoader::LoadFile(paths.Config(ColorConfigLoader::FILE_NAME)));
    // Needs the loaded configuration: the file supplies the template names and prewarm counts, and
    // this call adds the builders to them.
    AssignCellTemplates(*built.gameConfig);
    built.shopSkins =
        std::make_shared<ShopSkins>(ShopConfigLoader::LoadFile(paths.Config(ShopConfigLoader::FILE_NAME)));
    // A plain address inside the ShopSkins object, which carries no ownership. built.shopSkins has
    // to stay alive for as long as anything reads the shop through the game configuration.
    built.gameConfig->shopConfig = &built.shopSkins->config;
    // Copied because Catalogue() returns a const reference to the shared set. The skins' pictures
    // go into this copy, so the built-in catalogue stays the same however many scenes are built.
    built.pictures = std::make_shared<Engine::PictureCatalogue>(GamePictures::Catalogue());
    built.shopSkins->AddPicturesTo(*built.pictures);

    auto scene = std::make_unique<Engine::Scene>("Game");

    Engine::Node* cameraNode = scene->CreateRoot("Main Camera");
    cameraNode->SetTag(Engine::Camera::MAIN_TAG);
    built.camera = cameraNode->AddComponent<Engine::Camera>();

    Engine::Node* gamePlayNode = scene->CreateRoot("GamePlay");
    built.gamePlay = gamePlayNode->AddComponent<GamePlayGroup>();
    built.gamePlay->transGridParent = gamePlayNode->CreateChild("Grid");
    built.chooseBlock = gamePlayNode->AddComponent<ChooseBlockMode>();
    // The order fixes the meaning of the wallParents indices: 0 top, 1 bottom, 2 left, 3 right.
    // The rotation below relies on it when it turns indices 2 and 3.
    const char* wallNames[4] = {"WallTop", "WallBottom", "WallLeft", "WallRight"};
    for (size_t i = 0; i < 4; ++i)
    {
        built.gamePlay->wallParents[i] = gamePlayNode->CreateChild(wallNames[i]);
    }
    // The left and right rows run along their parent's x axis, so those parents stand turned.
    built.gamePlay->wallParents[2]->SetLocalRotation(-90.0f);
    built.gamePlay->wallParents[3]->SetLocalRotation(-90.0f);
    auto* border = gamePlayNode->CreateChild("Border")->AddComponent<Engine::SpriteRenderer>();
    border->sprite = "board_border";
    border->sortingOrder = -10;

    Engine::Node* staticRoot = scene->CreateRoot("StaticObjects");
    auto* container = staticRoot->AddComponent<StaticObjectsContainer>();
    Engine::Node* persistent = staticRoot->CreateChild("Controllers");
    container->staticControllersParent = persistent;
    built.data = persistent->CreateChild("DataController")->AddComponent<DataController>();
    built.data->SetGameConfig(built.gameConfig);
    built.data->SetColorConfig(built.colorConfig);
    built.services = persistent->CreateChild("ServicesController")->AddComponent<ServicesController>();
    built.services->config = ServicesConfig::LoadFile(paths.Config(ServicesConfig::FILE_NAME));

    Engine::Node* hubNode = scene->CreateRoot("EventController");
    built.hub = hubNode->AddComponent<EventController>();
    // Before the game controller: its start step applies the A/B tests before the first game.
    built.abTest = hubNode->CreateChild("ABTestController")->AddComponent<ABTestController>();
    built.game = hubNode->CreateChild("GameController")->AddComponent<GameController>();
    // The event configuration is optional: when the services file yields none, LoadLevelEvents is
    // not called. The services configuration has to be assigned before this test.
    if (built.services->config->adjustEventConfig)
    {
        built.game->LoadLevelEvents(*built.services->config->adjustEventConfig);
    }
    built.levels = hubNode->CreateChild("LevelController")->AddComponent<LevelController>();
    built.levels->mainCamera = built.camera;
    // The level controller and the game-play group share this one renderer: it is also the group's
    // spriteBackground further down, so a change made through either shows on the same sprite.
    built.levels->sprBorder = border;
    built.ads = hubNode->CreateChild("AdsController")->AddComponent<AdsController>();
    built.hints = hubNode->CreateChild("HintController")->AddComponent<HintController>();
    // Listeners capture the component pointer by value through an init-capture. Capturing built by
    // reference would leave them pointing at a local variable after this function returns.
    built.levels->onCheckSolution.AddListener([hints = built.hints] { hints->CheckSoulution(); });

    // Reminder notifications: the module's behaviour beside the persistent controllers, the
    // controller that decides when they start under the hub.
    built.notifications = persistent->CreateChild("NotificationBehaviour")
                              ->AddComponent<KorvelModules_::NotificationBehaviour>();
    built.notifications->dataPath = paths.Config(KorvelModules_::NotificationData::FILE_NAME);
    hubNode->CreateChild("NotificationController")
        ->AddComponent<NotificationController>()
        ->notificationBehaviour = built.notifications;

    // The interface: canvas and screens under the UI group, the UI controller under the hub.
    built.ui = InterfaceBuilder::Build(*scene->CreateRoot("UI"), SecuritySettingsStore::IsDevelopment());
    UIController* uiController = InterfaceBuilder::AddController(*hubNode);
    // The game controller was created before the interface existed, so its screens can be filled
    // in only now. They must be set before the scene is loaded, because loading runs the creation
    // steps.
    built.game->screenInGame = built.ui.inGame;
    built.game->screenWin = built.ui.win;
    built.game->screenLose = built.ui.lose;
    built.gamePlay->SetWinScreen(built.ui.win);
    InterfaceBuilder::BuildTutorialHand(*scene->CreateRoot("TutorialHand"), *built.ui.onboarding);
    ConfettiGroup* confetti = InterfaceBuilder::BuildConfetti(*scene->CreateRoot("Confetti"));
    built.game->onShowConfetti.AddListener([confetti] { confetti->ShowConfetti(); });
    built.gamePlay->onEnableHint.AddListener([inGame = built.ui.inGame](bool isEnable)
                                             { inGame->OnEnableHint(isEnable); });
    built.gamePlay->onResetUI.AddListener([group = built.ui.group] { group->OnResetAll(); });
    // Choose-block play: set-up at spawn, the palette's two events, reset with the board and
    // closed by a hint.
    ChooseBlockMode* chooseBlock = built.chooseBlock;
    chooseBlock->listChooseBlock = built.ui.group->listChooseBlock;
    built.levels->onSetupChooseBlock.AddListener([chooseBlock] { chooseBlock->SetupDataChooseBlock(); });
    // The sender arrives as a plain Object. The cast gives null when it is some other type, and
    // that null is passed on to the mode; the selection listener below works the same way.
    built.game->onChooseBlockPopup.AddListener(
        [chooseBlock](Engine::Object* sender)
        { chooseBlock->ChooseBlockShowPopup(dynamic_cast<BaseGridChooseBlock*>(sender)); });
    built.game->onChooseBlockSelect.AddListener(
        [chooseBlock](Engine::Object* sender)
        { chooseBlock->OnHandleSelectBlock(dynamic_cast<ChooseBlockUI*>(sender)); });
    built.gamePlay->onResetChooseBlock.AddListener([chooseBlock] { chooseBlock->OnResetAll(); });
    built.hints->onHintStarted.AddListener([chooseBlock](int, int) { chooseBlock->ResetChooseBlockGroup(); });

    // The gift box's bar follows the board's check.
    auto* giftBox = built.ui.root->AddComponent<GiftBoxProgress>();
    giftBox->screenInGame = built.ui.inGame;
    built.gamePlay->onGiveProgressPoint.AddListener([giftBox](BaseComponent& cell)
                                                    { giftBox->OnGivePoint(cell); });
    built.gamePlay->onUpdateProgressReward.AddListener([giftBox] { giftBox->UpdateProgressRewardValue(); });
    built.gamePlay->onShakeRewardButton.AddListener([giftBox] { giftBox->OnShakeRewardButton(); });
    built.gameConfig->effectProgressObj.build = &InterfaceBuilder::BuildProgressSpark;
    PopupGiftboxLevelUp* giftPopup = built.ui.popupGiftbox;
    giftPopup->giftBox = giftBox;
    // The reward value is set before Show, so the popup does not open ahead of its amount, and the
    // gold group is switched on between the two.
    built.ui.inGame->onOpenGiftBox.AddListener(
        [giftPopup, group = built.ui.group]
        {
            giftPopup->SetRewardValue();
            group->SetActiveGroupGold(true);
            giftPopup->Show();
        });

    // The shared interface group and services controller may be those of an earlier scene, so
    // the hint's listeners look them up when it starts.
    built.hints->onHintStarted.AddListener(
        [](int, int)
        {
            // Tested twice: nothing happens when no group is registered, nor when the lookup hands
            // back null.
            if (Pool::Has<UIGroup>())
            {
                if (UIGroup* ui = Pool::Get<UIGroup>())
                {
                    ui->ResetHintSuggestion();
                }
            }
        });
    built.hints->onHintStarted.AddListener(
        [](int hintCount, int blockLeft)
        {
            // Without a services controller the hint still runs and only its tracking event is
            // dropped.
            if (ServicesController* services = Controllers::Get<ServicesController>())
            {
                services->PushEvent(TrackingEvent::ClickBtnHint(hintCount, blockLeft));
            }
        });

    // The shop: its controllers under the hub, the skins on the board, its screen's steps.
    built.shop = hubNode->CreateChild("ShopController")->AddComponent<ShopController>();
    built.purchases =
        hubNode->CreateChild("InAppPurchaseController")->AddComponent<InAppPurchaseController>();
    hubNode->CreateChild("RestorePurchaseController")->AddComponent<RestorePurchaseController>();
    built.cellSkin = std::make_shared<ShopCellSkin>(built.shopSkins->config);
    // The board borrows this pointer while built.cellSkin owns the object. The caller must
    // therefore keep the returned GameScene, or a copy of that shared_ptr, for as long as the
    // board uses the skin.
    built.gamePlay->cellSkin = built.cellSkin.get();
    built.gamePlay->spriteBackground = border;
    built.game->onApplyTheme.AddListener([board = built.gamePlay](int index) { board->SetTheme(index); });
    {
        Engine::Ref<ScreenShop> shop(built.ui.shop);
        // Makes a listener from a ScreenShop method that takes no arguments. For example,
        // onShop(&ScreenShop::OnInit) returns a closure that looks the screen up through the Ref
        // on each call and runs OnInit on it, or does nothing when Get returns null.
        auto onShop = [shop](void (ScreenShop::*step)())
        {
            // Both captures are copies, because step is a parameter of the outer lambda and shop
            // is local to this block, while the closure lives on inside the event.
            return [shop, step]
            {
                if (ScreenShop* s = shop.Get())
                {
                    (s->*step)();
                }
            };
        };
        uiController->onInitShop.AddListener(onShop(&ScreenShop::OnInit));
        uiController->onShopCountDown.AddListener(onShop(&ScreenShop::SetCountDown));
        built.ui.group->onRefreshShop.AddListener(onShop(&ScreenShop::OnUpdateData));
        built.ui.group->onResetShop.AddListener(onShop(&ScreenShop::OnResetAll));
        // The same step also answers onShopCountDown, so a paid gold advert refreshes the
        // countdown without waiting for the UI controller's event.
        built.shop->onGoldAdvertPaid.AddListener(onShop(&ScreenShop::SetCountDown));
        // Written out by hand because onShop accepts only methods without parameters, and
        // EffectBuyItem needs the item's type and index.
        built.shop->onItemDrawn.AddListener(
            [shop](ItemShopType type, int32_t index)
            {
                if (ScreenShop* s = shop.Get())
                {
                    s->EffectBuyItem(type, index);
                }
            });
        ScreenShopTest* test = ScreenShopTest::Build(*built.ui.canvas->node());
        built.ui.group->screenShopTest = test;
        Engine::Ref<ScreenShopTest> testRef(test);
        built.purchases->onServiceReady.AddListener(
            [testRef]
            {
                if (ScreenShopTest* t = testRef.Get())
                {
                    t->SetCallbackIAP();
                }
            });
    }

    // The module package (its menu watches the pointer itself) and the game's side of the menu.
    Engine::Node* modules = scene->CreateRoot("KorvelModules");
    modules->AddComponent<KorvelModules_::ModuleController>();
    built.cheatCode = modules->CreateChild("CheatCode")->AddComponent<KorvelModules_::CheatCode>();
    hubNode->CreateChild("CheatCodeController")->AddComponent<CheatCodeController>()->cheatCode =
        built.cheatCode;
    // The developer's test controller is in the scene but takes no part while its object is off.
    Engine::Node* testNode = hubNode->CreateChild("TestController");
    built.test = testNode->AddComponent<TestController>();
    // Switched off before LoadScene, which runs the creation steps, so the controller is already
    // inactive when they look at it.
    testNode->SetActive(false);

    // The configuration assets are in the registry from the start, as editor assets would be.
    Pool::Set<GameConfig>(built.gameConfig);
    // Both registrations come before the load, so that creation steps can already find the
    // configurations in the Pool.
    Pool::Set<ColorConfig>(built.colorConfig);

    // The callback defaults to empty, and calling an empty std::function throws
    // std::bad_function_call.
    if (beforeLoad)
    {
        // At this point built holds everything except built.scene, which is still null; the
        // callback has to use the scene reference it is given.
        beforeLoad(*scene, built);
    }
    // Ownership passes to the App and the local pointer becomes null, so nodes must be added
    // before this line. The raw pointers in built refer to the tree the App now holds and are good
    // only while that scene exists.
    built.scene = app.LoadScene(std::move(scene));
    return built;
}

// Dereferences built.ui.canvas, so the interface must be built first, as it is when beforeLoad
// runs. built.consent keeps a share of the screen, while the controller belongs to its node in the
// scene.
void AddConsent(Engine::Scene& scene, GameScene& built)
{
    built.consent = ConsentScreen::Build(*built.ui.canvas->node());
    built.consentController = scene.CreateRoot("Consent")->AddComponent<ConsentController>();
    built.consentController->screen = built.consent;
}

} // namespace Korvel
