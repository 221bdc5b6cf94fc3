// Scene assembly: loads the configuration assets from the content folder and builds the node
// tree an editor would have made — board camera, game-play group with its grid and wall
// parents, the static container with the persistent controllers, the hub with the game, level,
// advert, hint and UI controllers, the interface (canvas and screens) and the confetti — then
// loads it into the App.
//
// Root order (the hub's creation step sees everything before it):
//   Main Camera, GamePlay (the choose-block mode; Grid, WallTop, WallBottom, WallLeft, WallRight, Border),
//   StaticObjects (Controllers: DataController, ServicesController),
//   EventController (GameController, LevelController, AdsController, HintController, UIController),
//   EventController also holds ShopController, InAppPurchaseController, RestorePurchaseController;
//   UI (canvas, screens, shop, gold panel, coin flight, test purchase screen), Confetti,
//   KorvelModules (ModuleController, CheatCode); the hub also holds CheatCodeController
#pragma once

#include "game/ContentPaths.h"
#include "ui/InterfaceBuilder.h"

#include <functional>
#include <memory>

namespace KorvelModules_
{
class CheatCode;
class NotificationBehaviour;
} // namespace KorvelModules_

namespace Korvel
{

namespace Engine
{
class App;
class Camera;
class PictureCatalogue;
class Scene;
} // namespace Engine

class AdsController;
class ABTestController;
class ChooseBlockMode;
class ColorConfig;
class DataController;
class EventController;
class GameConfig;
class GameController;
class GamePlayGroup;
class HintController;
class LevelController;
class ServicesController;
class ConsentController;
class ConsentScreen;
class ShopController;
class InAppPurchaseController;
struct ShopSkins;
class ICellSkin;

class TestController;

struct GameScene
{
    Engine::Scene* scene = nullptr;
    EventController* hub = nullptr;
    GameController* game = nullptr;
    LevelController* levels = nullptr;
    AdsController* ads = nullptr;
    TestController* test = nullptr; // inactive: the developer switches its node on
    ABTestController* abTest = nullptr;
    HintController* hints = nullptr;
    KorvelModules_::NotificationBehaviour* notifications = nullptr;
    // The consent screen and its controller, when AddConsent put them in.
    std::shared_ptr<ConsentScreen> consent;
    ConsentController* consentController = nullptr;
    DataController* data = nullptr;
    ServicesController* services = nullptr;
    GamePlayGroup* gamePlay = nullptr;
    ChooseBlockMode* chooseBlock = nullptr;
    Engine::Camera* camera = nullptr;
    std::shared_ptr<GameConfig> gameConfig;
    std::shared_ptr<ColorConfig> colorConfig;
    InterfaceParts ui;
    // The shop: its controllers, its items with their pictures, the board's view of the selected
    // skins, and the picture catalogue to render with (the game's pictures and the skins').
    ShopController* shop = nullptr;
    InAppPurchaseController* purchases = nullptr;
    std::shared_ptr<ShopSkins> shopSkins;
    std::shared_ptr<ICellSkin> cellSkin;
    std::shared_ptr<Engine::PictureCatalogue> pictures;
    // The developer menu (its game commands come from the hub's CheatCodeController).
    KorvelModules_::CheatCode* cheatCode = nullptr;
};

// Called with the scene and what was built so far, just before the scene is loaded: tools and
// tests add their own nodes (a listener under the hub is collected by it).
using BeforeLoad = std::function<void(Engine::Scene& scene, GameScene& built)>;

// Throws ConfigError when a configuration or level asset is missing or malformed; nothing is
// loaded into the App then. The creation steps run during the call, the start steps (and the
// first "GamePlay.NEW_GAME") in the App's next frame.
GameScene BuildGameScene(Engine::App& app, const ContentPaths& paths, const BeforeLoad& beforeLoad = nullptr);

// Puts the consent screen over the interface and its controller in the scene (from beforeLoad):
// the hub then waits until the player's consent is settled.
void AddConsent(Engine::Scene& scene, GameScene& built);

// Sets the builders of the eight cell templates (names and prewarm counts come from the file).
void AssignCellTemplates(GameConfig& config);

} // namespace Korvel
