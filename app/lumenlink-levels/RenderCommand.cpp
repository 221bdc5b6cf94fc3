// lumenlink-levels render: a picture of a level through the game's own renderer, at its
// scramble or solved, for designers.
#include "RenderCommand.h"

#include "authoring/LevelsCli.h"
#include "autoplay/Autoplay.h"
#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "game/ContentPaths.h"
#include "game/FeatureFlags.h"
#include "game/GameLanguage.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"
#include "levels/LevelHelper.h"
#include "levels/ShopConfig.h"
#include "platform/Platform.h"
#include "services/ABTestController.h"
#include "services/ServicesController.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace Korvel::Authoring
{

namespace
{

constexpr const char* USAGE =
    "usage: lumenlink-levels render (N | --record TEXT) --out FILE.png [--solved] [--colour-symbols]\n"
    "                               [--flag name=value]... [--language CODE]\n"
    "                               [--content DIR] [--size WIDTHxHEIGHT] [--skin "
    "tile=I,gun=I,bulb=I,theme=I]\n"
    "  N             a level number: its record at the game's scramble for that level\n"
    "  --record TEXT a record of the level grammar, at the scramble level 2 would give it\n"
    "  --solved      tap it to its solution first and let the flow reach every bulb\n"
    "  --skin LIST   draw it in these shop items (any of tile, gun, bulb, theme; item indices from 0)\n"
    "  --colour-symbols  with the colour-blind symbols on\n"
    "  --language CODE   the interface's texts in this language (en, es, pt-BR, fr, de, it, ru, tr, ja,\n"
    "                    ko, zh-CN, ar)\n";

// "tile=3,theme=1": the item index per category; false (with the reason) when malformed.
bool ParseSkin(const std::string& text, std::array<std::optional<int>, 4>& skin, std::string& error)
{
    // The order is part of the contract: a name's position here is its index in skin, and Render
    // casts that index to ItemShopType.
    static const std::array<const char*, 4> NAMES = {"tile", "gun", "bulb", "theme"};
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ','))
    {
        auto eq = item.find('=');
        std::string name = item.substr(0, eq);
        auto it = std::find(NAMES.begin(), NAMES.end(), name);
        // Without "=" there is no number to parse, and the check is needed because npos + 1 wraps
        // to 0 and would parse the whole item. "tile=3,theme=1" sets entries 0 and 3 and leaves
        // the others empty.
        std::optional<int32_t> index =
            eq == std::string::npos ? std::nullopt : LevelHelper::ParseInt32(item.substr(eq + 1));
        if (it == NAMES.end() || !index || *index < 0)
        {
            error = "--skin wants tile=I,gun=I,bulb=I,theme=I (any of them, I from 0), not '" + item + "'";
            return false;
        }
        // A category named twice keeps its last index. Whether the index exists in the shop is
        // checked in Render, once the content is loaded.
        skin[static_cast<size_t>(it - NAMES.begin())] = *index;
    }
    return true;
}

// True while some cell's water still grows or shrinks along its path.
bool AnyCellFilling(const GamePlayGroup& group)
{
    return std::any_of(group.listGrids.begin(), group.listGrids.end(),
                       [](const BaseComponent* cell) { return cell && cell->Water().IsScale(); });
}

// A record given as text is played as this level: an ordinary one (no tutorial start, no
// modes) that plays entry 1 of the classic catalogue, its own position.
constexpr int RECORD_LEVEL = 2;
// The A/B draw's seed for every picture (any fixed value makes the pictures repeat).
constexpr uint64_t RENDER_AB_SEED = 1;

// What to draw and how, from the command line.
struct RenderRequest
{
    std::optional<int> level;
    std::string record;
    std::string output;
    bool solved = false;
    bool symbols = false;
    std::string language;
    Game flags;
    std::vector<std::string> flagAssignments; // the --flag values, applied again over the A/B draw
    ContentPaths paths = ContentPaths::Find();
    int width = 450;
    int height = 800;
    std::array<std::optional<int>, 4> skin; // by ItemShopType
};

// The value `v` of option `a`; an exit code when it is not one the option takes.
std::optional<int> TakeValue(const std::string& a, const std::string& v, RenderRequest& request,
                             std::ostream& err)
{
    std::string error;
    bool ok = true;
    if (a == "--out")
    {
        request.output = v;
    }
    else if (a == "--record")
    {
        request.record = v;
    }
    else if (a == "--language")
    {
        request.language = v;
    }
    else if (a == "--content")
    {
        request.paths = ContentPaths::FromDirectory(v);
    }
    else if (a == "--skin")
    {
        ok = ParseSkin(v, request.skin, error);
    }
    else if (a == "--size")
    {
        int& width = request.width;
        int& height = request.height;
        ok = std::sscanf(v.c_str(), "%dx%d", &width, &height) == 2 && width >= 90 && height >= 160 &&
             width <= 4096 && height <= 4096;
        error = ok ? "" : "--size wants WIDTHxHEIGHT between 90x160 and 4096x4096";
    }
    else
    {
        ok = FeatureFlags::Set(request.flags, v, error);
        request.flagAssignments.push_back(v);
    }
    if (!ok)
    {
        err << "render: " << error << "\n";
        return 2;
    }
    return std::nullopt;
}

// The level number given in place of a record; an exit code when it is not one.
std::optional<int> TakeLevel(const std::string& a, RenderRequest& request, std::ostream& err)
{
    std::optional<int32_t> n = LevelHelper::ParseInt32(a);
    if (!n || *n < 1)
    {
        err << "render: '" << a << "' is not a level number (1 or more)\n";
        return 2;
    }
    request.level = *n;
    return std::nullopt;
}

// The request the arguments make; an exit code when the run ends here (help, a bad argument, a
// level and a record both or neither, no picture file).
std::optional<int> ReadRequest(const std::vector<std::string>& args, RenderRequest& request,
                               std::ostream& out, std::ostream& err)
{
    static const std::array<const char*, 7> WITH_VALUE = {"--out",  "--record", "--content", "--flag",
                                                          "--size", "--skin",   "--language"};
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        std::optional<int> code;
        if (a == "--help" || a == "-h")
        {
            out << USAGE;
            return 0;
        }
        if (a == "--solved" || a == "--colour-symbols")
        {
            (a == "--solved" ? request.solved : request.symbols) = true;
        }
        else if (std::find(WITH_VALUE.begin(), WITH_VALUE.end(), a) != WITH_VALUE.end())
        {
            if (i + 1 >= args.size())
            {
                err << "render: " << a << " needs a value\n" << USAGE;
                return 2;
            }
            code = TakeValue(a, args[++i], request, err);
        }
        else if (!request.level && request.record.empty())
        {
            code = TakeLevel(a, request, err);
        }
        else
        {
            err << "render: unexpected argument '" << a << "'\n" << USAGE;
            return 2;
        }
        if (code)
        {
            return code;
        }
    }
    if ((!request.level && request.record.empty()) || (request.level && !request.record.empty()) ||
        request.output.empty())
    {
        err << USAGE;
        return 2;
    }
    return std::nullopt;
}

// Unlocks the shop items the picture is drawn in; false, saying why, when one does not exist.
bool UnlockSkin(const GameScene& game, const std::array<std::optional<int>, 4>& skin, std::ostream& err)
{
    for (int type = 0; type < 4; ++type)
    {
        const auto& index = skin[static_cast<size_t>(type)];
        int count = game.gameConfig->shopConfig->Count(static_cast<ItemShopType>(type));
        if (index && *index >= count)
        {
            err << "render: --skin: there are " << count << " items of that kind (0 to " << count - 1
                << "), not " << *index << "\n";
            return false;
        }
        if (index)
        {
            Pool::Get<PlayerSecret>()->UnlockItem(static_cast<ItemShopType>(type), *index);
        }
    }
    return true;
}

// After the winning taps: the board as it stands once the flow has settled, without the win
// screen.
void SettleSolvedBoard(Engine::App& app, GameScene& game)
{
    app.StepFrames(60, 1.0 / 60.0);
    // The won board stops its cells' steps, so a path still filling, or a colour
    // still blending into its mix, would be drawn half-way: step the cells on until
    // every path has filled (at most 10 s), and a little more for the colours.
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 600 && (frame < 30 || AnyCellFilling(*game.gamePlay)); ++frame)
    {
        for (BaseComponent* cell : game.gamePlay->listGrids)
        {
            cell->OnUpdate(dt);
        }
        app.StepFrames(1, dt);
    }
    // The picture is of the board: no win screen, no confetti.
    if (game.ui.root)
    {
        game.ui.root->SetActive(false);
    }
    if (Engine::Node* confetti = game.scene->Find("Confetti"))
    {
        confetti->SetActive(false);
    }
}

int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    RenderRequest request;
    if (std::optional<int> code = ReadRequest(args, request, out, err))
    {
        return *code;
    }
    std::optional<int>& level = request.level;
    const std::string& record = request.record;
    const std::string& output = request.output;
    const bool solved = request.solved;
    const int width = request.width;
    const int height = request.height;
    try
    {
        if (!record.empty())
        {
            LevelHelper::ParseLevel(record); // a bad record is reported before anything is built
            level = RECORD_LEVEL;
        }
        GameLanguage::SetForRun(request.language);
        SecuritySettingsStore::SetUp(Secrets::Load(Secrets::ResolvePath()));
        Engine::MemorySettingsStore store;
        Engine::Settings::SetStore(&store);
        if (request.symbols)
        {
            ComfortSettings::SetColourSymbols(true);
        }
        Engine::Debug::SetConsoleEnabled(false);
        *Pool::Get<Game>() = request.flags;

        const std::string what = record.empty() ? "level " + std::to_string(*level) : "the record";
        int status = 0;
        {
            Engine::ManualClock clock;
            Engine::App app(&clock);
            Engine::Random::Seed(1);
            Engine::Screen::SetSize(width, height);
            Bot::AutoplayProbe* probe = nullptr;
            GameScene game = BuildGameScene(
                app, request.paths,
                [&](Engine::Scene&, GameScene& built)
                {
                    // The same picture on every run: the A/B draw from a fixed seed, and the
                    // --flag values over what it applied, as the game's own --seed and --flag.
                    built.services->abDrawSeed = RENDER_AB_SEED;
                    built.abTest->onApplied = [&request](Game& applied)
                    {
                        for (const std::string& assignment : request.flagAssignments)
                        {
                            std::string ignored; // checked when the command line was read
                            FeatureFlags::Set(applied, assignment, ignored);
                        }
                    };
                    if (!record.empty())
                    {
                        // In both entries: the catalogue must reach the level's position.
                        built.gameConfig->levelDataNormal.listText = {record, record};
                    }
                    probe =
                        built.hub->GetNode().CreateChild("RenderProbe")->AddComponent<Bot::AutoplayProbe>();
                });
            Pool::Get<PlayerSecret>()->level = *level;
            if (!UnlockSkin(game, request.skin, err))
            {
                EventController::ResetStatics();
                Engine::Settings::SetStore(nullptr);
                return 2;
            }
            Bot::AutoplayOptions options;
            options.from = options.to = *level;
            Bot::Autoplay bot(app, game, *probe, options, out);
            std::string why;
            if (solved)
            {
                if (!bot.SolveNextBoard(why))
                {
                    err << "render: " << what << " could not be solved: " << why << "\n";
                    status = 1;
                }
                SettleSolvedBoard(app, game);
            }
            else
            {
                app.StepFrames(90, 1.0 / 60.0);
            }
            Platform::ScreenshotOptions shot;
            shot.width = width;
            shot.height = height;
            shot.pictures = game.pictures.get();
            if (status == 0 && !Platform::RenderScreenshot(app, output, shot))
            {
                err << "render: the picture could not be saved to " << output << "\n";
                status = 1;
            }
            if (status == 0)
            {
                out << "render: " << what << (solved ? " solved" : " at its scramble") << " -> " << output
                    << "\n";
            }
        }
        EventController::ResetStatics();
        Engine::Settings::SetStore(nullptr);
        return status;
    }
    catch (const std::exception& error)
    {
        err << "render: " << error.what() << "\n";
        return 1;
    }
}

} // namespace

// Adds the command under the name "render" with its usage line, its description and its handler.
// It has to be called before LevelsCli::Run looks up the command.
void RegisterRenderCommand()
{
    LevelsCli::Register({"render", "render (N | --record TEXT) --out FILE.png [--solved] ...",
                         "draw a level (at its scramble or solved) to a PNG with the game's renderer",
                         Render});
}

} // namespace Korvel::Authoring
