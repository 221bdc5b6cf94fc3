// Index: parsing of inputs · registration and the replacing rule · object fields · running and
// running by text ·
// state and opening · the module's own commands.
#include "modules/CheatCode.h"

#include "engine/App.h"
#include "engine/CrashHandler.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "frame/Game.h"
#include "modules/ModuleController.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace KorvelModules_
{

using namespace Korvel::Engine;

// Returns a reference, so an index outside the options needs a string that outlives the call; the
// static empty one serves. With three options, value 2 gives the last one and value 3 or -1 gives
// the empty string.
const std::string& DropdownParam::selected() const
{
    static const std::string s_None;
    return value >= 0 && static_cast<size_t>(value) < options.size() ? options[static_cast<size_t>(value)]
                                                                     : s_None;
}

// --- Parsing of inputs ----------------------------------------------------------------------

namespace
{

// Cuts white space from both ends by closing two indices towards each other; text of white space
// alone makes them meet and gives an empty string. The casts matter because std::isspace is
// undefined for negative char values.
std::string Trim(std::string_view text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
    {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
    {
        --e;
    }
    return std::string(text.substr(b, e - b));
}

// Works byte by byte on its own copy. The command search, the close matches and the access code
// check all use it to ignore case.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Shared body of the typed parsers. The index counts from 0 but the messages count from 1, so
// index 0 is reported as "input 1". Failure is thrown as CheatCodeInputError, which RunCommand
// turns into the text it returns.
template <typename T> T ParseInput(const CheatCodeParam& param, size_t index, const char* typeName)
{
    if (index >= param.inputParams.size())
    {
        throw CheatCodeInputError("\"" + param.buttonText + "\": has no input " + std::to_string(index + 1));
    }
    std::string text = Trim(param.inputParams[index].value);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end pointer must be compared as
    // well: "12abc" parses as 12 but is refused, while " 12 " was trimmed and passes. A number too
    // large for T fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    {
        throw CheatCodeInputError("\"" + param.buttonText + "\": input " + std::to_string(index + 1) + " \"" +
                                  param.inputParams[index].value + "\" is not " + typeName);
    }
    return value;
}

} // namespace

// The value must fit 32 bits: 3000000000 is refused here but accepted by ParseInputLong.
int32_t ParseInputInt(const CheatCodeParam& param, size_t index)
{
    return ParseInput<int32_t>(param, index, "an int");
}
int64_t ParseInputLong(const CheatCodeParam& param, size_t index)
{
    return ParseInput<int64_t>(param, index, "a long");
}
float ParseInputFloat(const CheatCodeParam& param, size_t index)
{
    return ParseInput<float>(param, index, "a float");
}
double ParseInputDouble(const CheatCodeParam& param, size_t index)
{
    return ParseInput<double>(param, index, "a double");
}

// --- Registration ----------------------------------------------------------------------------

CheatCode::CheatCode()
{
    AddModuleCommands();
}

// Integer division: a screen 1080 wide gives 40, and ButtonSize then gives 400 by 80.
int CheatCode::FontSize()
{
    return Screen::Width() / 27;
}

Vector2 CheatCode::ButtonSize()
{
    return {10.0f * static_cast<float>(FontSize()), 2.0f * static_cast<float>(FontSize())};
}

// Common step of the registration methods. A listed command with the same text is dropped first,
// so the new one replaces it and moves to the end of the list. The parameter lives on the heap
// behind a shared pointer, so the returned reference survives growth of the list, but not the
// removal of the command unless something else holds it.
CheatCodeParam& CheatCode::AddCheatCode(CheatCodeType cheatCodeType, const std::string& buttonText)
{
    RemoveCheatCodeButtonByName(buttonText);
    auto param = std::make_shared<CheatCodeParam>();
    param->type = cheatCodeType;
    param->buttonText = buttonText;
    m_CheatCodeParamList.push_back(param);
    return *param;
}

CheatCodeParam& CheatCode::AddCheatCodeButton(const std::string& buttonText, CheatCodeAction onClick)
{
    CheatCodeParam& param = AddCheatCode(CheatCodeType::Button, buttonText);
    param.action = std::move(onClick);
    return param;
}

CheatCodeParam& CheatCode::AddCheatCodeButtonWithInput(const std::string& buttonText, CheatCodeAction onClick,
                                                       std::vector<InputParam> inputParams)
{
    CheatCodeParam& param = AddCheatCode(CheatCodeType::ButtonWithInputText, buttonText);
    param.action = std::move(onClick);
    param.inputParams = std::move(inputParams);
    return param;
}

// The default index is stored unchecked; if it lies outside the options, selected() gives an empty
// string until an option is chosen.
CheatCodeParam& CheatCode::AddCheatCodeButtonWithDropdown(const std::string& buttonText,
                                                          CheatCodeAction onClick,
                                                          std::vector<std::string> options, int defaultValue)
{
    CheatCodeParam& param = AddCheatCode(CheatCodeType::ButtonWithDropdown, buttonText);
    param.action = std::move(onClick);
    param.dropdownParam.options = std::move(options);
    param.dropdownParam.value = defaultValue;
    return param;
}

// Compares with the text the button has now. Commands that rename themselves when pressed, such as
// "Show FPS" turning into "Hide FPS", must be removed or looked up by their current text.
void CheatCode::RemoveCheatCodeButtonByName(const std::string& buttonText)
{
    std::erase_if(m_CheatCodeParamList, [&](const auto& p) { return p->buttonText == buttonText; });
}

CheatCodeParam* CheatCode::GetCheatCodeParam(const std::string& buttonText)
{
    for (const auto& p : m_CheatCodeParamList)
    {
        if (p->buttonText == buttonText)
        {
            return p.get();
        }
    }
    return nullptr;
}

std::vector<CheatCodeParam*> CheatCode::Commands() const
{
    return Filtered("");
}

// Keeps list order and matches the search anywhere in the button text, ignoring case; an empty
// search matches all listed commands. The pointers are borrowed from the list, so they must not be
// kept past the removal of a command.
std::vector<CheatCodeParam*> CheatCode::Filtered(const std::string& search) const
{
    std::string needle = Lower(search);
    std::vector<CheatCodeParam*> out;
    for (const auto& p : m_CheatCodeParamList)
    {
        if (needle.empty() || Lower(p->buttonText).find(needle) != std::string::npos)
        {
            out.push_back(p.get());
        }
    }
    return out;
}

// --- Object fields ---------------------------------------------------------------------------
// A bool field is a button "Class/field: value" that flips it; a number or text field is a
// button "Class/field" with one input holding the value, stored when pressed (a number that
// does not parse leaves the field as it was).

void CheatCode::AddCheatCodeFromObject(const std::string& className, std::vector<ObjectField> fields,
                                       const std::function<void()>& onChange)
{
    // This button's text starts with "Toggle ", not with the "Class/" prefix that ToggleClassParam
    // looks for, so it stays in the list while the fields are hidden. The fields start out
    // visible, so the first press hides them and shows "False".
    AddCheatCodeButton("Toggle " + className + " Params",
                       [this, className](CheatCodeParam& param)
                       {
                           bool shown = ToggleClassParam(className);
                           param.buttonText =
                               "Toggle " + className + " Params: " + (shown ? "True" : "False");
                       });
    for (ObjectField& field : fields)
    {
        std::string name = className + "/" + field.name;
        if (bool* const* flag = std::get_if<bool*>(&field.value))
        {
            // The action captures the bare pointer and copies of the names, because the field list
            // is gone by the time the button is pressed. The object that owns the field must
            // therefore outlive the command.
            bool* target = *flag;
            std::string text = className + "/" + field.name + ": " + (*target ? "True" : "False");
            std::string fieldName = field.name;
            AddCheatCodeButton(
                text,
                [target, className, fieldName, onChange](CheatCodeParam& param)
                {
                    *target = !*target;
                    // The value is part of the button text, so it is rebuilt after the flip; a
                    // field "x" of class "C" goes from "C/x: False" to "C/x: True".
                    param.buttonText =
                        (className + "/").append(fieldName).append(": ").append(*target ? "True" : "False");
                    if (onChange)
                    {
                        onChange();
                    }
                });
            continue;
        }
        // Turns the field's present value into the starting text of the input. It is read once, at
        // registration, so later changes made to the field elsewhere don't show up in the input.
        std::string current = std::visit(
            [](auto* target) -> std::string
            {
                using T = std::remove_pointer_t<decltype(target)>;
                if constexpr (std::is_same_v<T, std::string>)
                {
                    return *target;
                }
                else if constexpr (std::is_same_v<T, bool>)
                {
                    // Bool fields have left the loop already, but std::visit still needs a result
                    // for each alternative of the variant.
                    return {};
                }
                else
                {
                    std::ostringstream text;
                    text << *target;
                    return text.str();
                }
            },
            field.value);
        // Copies the variant, which holds a pointer, so the action writes to the original field
        // and depends on its owner still existing.
        auto store = [value = field.value, onChange](CheatCodeParam& param)
        {
            // The parse finishes before the assignment. If it throws, the field keeps its old
            // value, onChange below is skipped, and RunCommand reports the error.
            std::visit(
                [&param](auto* target)
                {
                    using T = std::remove_pointer_t<decltype(target)>;
                    if constexpr (std::is_same_v<T, std::string>)
                    {
                        *target = param.inputParams[0].value;
                    }
                    else if constexpr (std::is_same_v<T, int32_t>)
                    {
                        *target = ParseInputInt(param, 0);
                    }
                    else if constexpr (std::is_same_v<T, int64_t>)
                    {
                        *target = ParseInputLong(param, 0);
                    }
                    else if constexpr (std::is_same_v<T, float>)
                    {
                        *target = ParseInputFloat(param, 0);
                    }
                    else if constexpr (std::is_same_v<T, double>)
                    {
                        *target = ParseInputDouble(param, 0);
                    }
                },
                value);
            if (onChange)
            {
                onChange();
            }
        };
        AddCheatCodeButtonWithInput(name, store, {InputParam{"", current}});
    }
}

// Moves a class's commands between the visible list and the hidden store, and returns whether they
// are now visible. An entry in the dictionary means "hidden": the first call finds none, hides the
// fields and returns false; the second restores them, erases the entry and returns true. Hidden
// commands can't be found by GetCheatCodeParam or the search.
bool CheatCode::ToggleClassParam(const std::string& className)
{
    auto stored = dictionaryCheatCodeFromObject.find(className);
    if (stored != dictionaryCheatCodeFromObject.end())
    {
        for (auto& p : stored->second)
        {
            // Restored commands go to the end of the list, so their place among other commands can
            // change.
            m_CheatCodeParamList.push_back(std::move(p));
        }
        dictionaryCheatCodeFromObject.erase(stored);
        return true;
    }
    std::string prefix = className + "/";
    // Creates the entry even if no command matches the prefix, so the next call still takes the
    // restoring branch.
    auto& hidden = dictionaryCheatCodeFromObject[className];
    std::erase_if(m_CheatCodeParamList,
                  [&](const auto& p)
                  {
                      if (p->buttonText.starts_with(prefix))
                      {
                          // Copying the shared pointer here keeps the command alive when erase_if
                          // drops it from the visible list. The predicate has this side effect
                          // safely because it is applied once per element.
                          hidden.push_back(p);
                          return true;
                      }
                      return false;
                  });
    return false;
}

// Pairs display names with the addresses of the game's own members, so commands built from the
// result change the running game directly. The game must outlive those commands.
std::vector<ObjectField> CheatCode::FieldsOf(Korvel::Game& game)
{
    return {
        {"isDebugReset", &game.isDebugReset},
        {"abVersion", &game.abVersion},
        {"timeDelayFullAds", &game.timeDelayFullAds},
        {"timeLeftAddGold", &game.timeLeftAddGold},
        {"goldReward", &game.goldReward},
        {"isDelayShowHint", &game.isDelayShowHint},
        {"isHaveMixColorLevel", &game.isHaveMixColorLevel},
        {"isRandomColorClassicMode", &game.isRandomColorClassicMode},
        {"isHaveBlankMode", &game.isHaveBlankMode},
        {"isHaveHintSuggestion", &game.isHaveHintSuggestion},
        {"isChooseBlockMode", &game.isChooseBlockMode},
        {"isHaveOneWayBlock", &game.isHaveOneWayBlock},
        {"isHaveLaserEffect", &game.isHaveLaserEffect},
        {"isHaveShop", &game.isHaveShop},
        {"isHaveEndgameReward", &game.isHaveEndgameReward},
        {"isHaveLaserLineEffect", &game.isHaveLaserLineEffect},
        {"isHaveProgressReward", &game.isHaveProgressReward},
    };
}

// --- Running and running by text
// ---------------------------------------------------------------------------------

std::string CheatCode::RunCommand(CheatCodeParam& param)
{
    // The action may replace or remove its own command: keep it alive for the call.
    std::shared_ptr<CheatCodeParam> keep;
    // Finds the shared pointer that owns this command by comparing addresses. A command that is
    // not in the visible list leaves keep empty, and its lifetime is then up to the caller.
    for (const auto& p : m_CheatCodeParamList)
    {
        if (p.get() == &param)
        {
            keep = p;
        }
    }
    if (!param.action)
    {
        // The empty string means there is no input error to report; a command without an action
        // counts as such.
        return {};
    }
    try
    {
        param.action(param);
    }
    catch (const CheatCodeInputError& error)
    {
        // Bad input is both logged and returned, so that RunByText can hand the message to its
        // caller. Other standard exceptions are logged below and give the empty string.
        Debug::LogError(std::string("Cheat code ") + error.what());
        return error.what();
    }
    catch (const std::exception& error)
    {
        // Thrown on purpose by a command ("Create Exception!!!!!"): the input was taken.
        Debug::LogException(error);
    }
    return {};
}

// The value must be stored before the run, because the action reads its choice from dropdownParam.
// The index is not checked here; RunByText checks it before calling.
void CheatCode::ChooseOption(CheatCodeParam& param, int index)
{
    param.dropdownParam.isShowOption = false;
    param.dropdownParam.value = index;
    RunCommand(param);
}

namespace
{
// Counts the insertions, deletions and replacements needed to turn a into b, keeping one row of
// the table instead of all of them. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1, so the
// distance is 1.
size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
    {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i)
    {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
        {
            // The old cell is saved before it is overwritten, since it is the diagonal neighbour
            // of the next column.
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}
} // namespace

// Suggests visible commands for a text that matched none exactly, nearest first and ignoring case.
std::vector<std::string> CheatCode::CloseMatches(const std::string& text) const
{
    std::string needle = Lower(text);
    std::vector<std::pair<size_t, std::string>> scored;
    for (const auto& p : m_CheatCodeParamList)
    {
        std::string name = Lower(p->buttonText);
        size_t distance = EditDistance(needle, name);
        // A text contained in the other counts as a perfect match, so a short fragment such as
        // "fps" still finds "Show FPS" although five letters and characters are missing.
        if (name.find(needle) != std::string::npos || needle.find(name) != std::string::npos)
        {
            distance = 0;
        }
        // The tolerance grows with the typed text: 3 edits up to 11 characters, 4 from 12, and 6
        // for 18.
        if (distance <= std::max<size_t>(3, needle.size() / 3))
        {
            scored.emplace_back(distance, p->buttonText);
        }
    }
    // The stable sort leaves equally close names in the order of the command list.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> out;
    out.reserve(scored.size());
    for (auto& [distance, name] : scored)
    {
        out.push_back(std::move(name));
    }
    return out;
}

// Runs a visible command by its exact current text, case included. The result is empty when the
// command was found and its values accepted, otherwise a message saying what was wrong.
std::string CheatCode::RunByText(const std::string& buttonText, const std::vector<std::string>& values)
{
    CheatCodeParam* param = GetCheatCodeParam(buttonText);
    if (!param)
    {
        std::string message = "no developer menu command \"" + buttonText + "\"";
        std::vector<std::string> near = CloseMatches(buttonText);
        if (!near.empty())
        {
            message += "; close matches:";
            for (const std::string& name : near)
            {
                message += " \"" + name + "\"";
            }
        }
        return message;
    }
    if (param->type == CheatCodeType::ButtonWithDropdown)
    {
        if (values.size() > 1)
        {
            return "\"" + buttonText + "\" takes one option";
        }
        if (values.empty())
        {
            // Without a value the dropdown command runs with the option chosen last, or its
            // default.
            RunCommand(*param);
            return {};
        }
        const auto& options = param->dropdownParam.options;
        // Option names are tried before indices, so an option whose name is a number is matched by
        // name first.
        auto found = std::find(options.begin(), options.end(), values[0]);
        int index = -1;
        if (found != options.end())
        {
            index = static_cast<int>(found - options.begin());
        }
        else if (auto [end, ec] =
                     std::from_chars(values[0].data(), values[0].data() + values[0].size(), index);
                 ec != std::errc() || end != values[0].data() + values[0].size() || index < 0 ||
                 static_cast<size_t>(index) >= options.size())
        {
            std::string list;
            for (const std::string& option : options)
            {
                list += " \"" + option + "\"";
            }
            return "\"" + buttonText + "\" has no option \"" + values[0] + "\"; its options:" + list;
        }
        ChooseOption(*param, index);
        return {};
    }
    if (values.size() > param->inputParams.size())
    {
        return "\"" + buttonText + "\" takes " + std::to_string(param->inputParams.size()) + " value(s)";
    }
    // Fewer values than inputs are accepted; the remaining inputs keep the text they already hold.
    // The values stay stored in the command after the run.
    for (size_t i = 0; i < values.size(); ++i)
    {
        param->inputParams[i].value = values[i];
    }
    return RunCommand(*param);
}

// --- State and opening -----------------------------------------------------------------------

void CheatCode::SetCheatCodeState(ShowCheatCodeState cheatCodeState)
{
    // The old state is needed to tell opening from a change between two open states: going from
    // the password input to the menu raises the state event but not the open event.
    ShowCheatCodeState previous = m_ShowCheatCodeState;
    // Stored before the events are raised, so a listener that reads the state sees the new one.
    m_ShowCheatCodeState = cheatCodeState;
    onCheatCodeStateChange.Invoke(cheatCodeState);
    if (cheatCodeState == ShowCheatCodeState::Hide)
    {
        // The event systems, switched off while the menu is open, come back before the close event
        // reaches its listeners.
        ToggleEventSystem(true);
        onCheatCodeClose.Invoke();
    }
    else if (previous == ShowCheatCodeState::Hide)
    {
        haveOpenedCheatCode = true;
        ToggleEventSystem(false);
        onCheatCodeOpen.Invoke();
    }
}

void CheatCode::ToggleEventSystem(bool toggle)
{
    if (App* app = App::Current())
    {
        for (EventSystem* system : app->FindObjectsOfType<EventSystem>(true))
        {
            system->SetEnabled(toggle);
        }
    }
}

// Each corner zone is a fifth of the screen wide and high, and positionActivate is a bit mask of
// the corners in use. Here y grows upwards. topOffset stretches the top zones downwards: at height
// 1000 they start above 800, or above 700 with an offset of 0.1.
bool CheatCode::InActiveCorner(Vector2 screen) const
{
    auto w = static_cast<float>(Screen::Width());
    auto h = static_cast<float>(Screen::Height());
    bool left = screen.x < 0.2f * w;
    bool right = screen.x > 0.8f * w;
    bool bottom = screen.y < 0.2f * h;
    bool top = screen.y > (0.8f - topOffset) * h;
    return ((positionActivate & TopLeft) && top && left) || ((positionActivate & TopRight) && top && right) ||
           ((positionActivate & BotLeft) && bottom && left) ||
           ((positionActivate & BotRight) && bottom && right);
}

void CheatCode::OnPointerRelease(Vector2 screen)
{
    if (!InActiveCorner(screen))
    {
        // The releases must be consecutive; one outside the active corners starts the count again.
        m_TestIndex = 0;
        return;
    }
    // Holds the count before this release, so a comparison with CORNER_TAPS_WITH_CODE succeeds on
    // the release after that many counted ones.
    int before = m_TestIndex++;
    bool editor = Application::IsEditor();
    if (before == CORNER_TAPS_WITH_CODE && m_HaveInputPassword)
    {
        m_TestIndex = 0;
        SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    }
    else if ((before == CORNER_TAPS_WITH_CODE && editor) || before == CORNER_TAPS_WITHOUT_CODE)
    {
        m_TestIndex = 0;
        // The editor skips the password form; elsewhere the form appears until the code has been
        // entered.
        SetCheatCodeState(m_HaveInputPassword || editor ? ShowCheatCodeState::ShowCheatCode
                                                        : ShowCheatCodeState::ShowPasswordInput);
    }
    else if (!m_HaveInputPassword && m_ShowCheatCodeState != ShowCheatCodeState::Hide)
    {
        // While the code has not been entered, a corner release that reaches no threshold closes
        // whatever is open.
        SetCheatCodeState(ShowCheatCodeState::Hide);
    }
}

void CheatCode::SetPasswordInput(const std::string& text)
{
    m_PasswordInputEditString = text;
}

void CheatCode::Update()
{
    if (Input::GetMouseButtonUp())
    {
        OnPointerRelease(Input::MousePosition());
    }
    // The typed text is checked on each update, so no confirming press is needed. Its case and
    // outer white space are ignored, but accessCode() is compared as it stands and must therefore
    // give trimmed lower case text. Without an accessCode function the form accepts nothing.
    if (m_ShowCheatCodeState == ShowCheatCodeState::ShowPasswordInput && accessCode &&
        Lower(Trim(m_PasswordInputEditString)) == accessCode())
    {
        m_HaveInputPassword = true;
        m_PasswordInputEditString.clear();
        SetCheatCodeState(ShowCheatCodeState::ShowCheatCode);
    }
}

// --- The module's own commands ---------------------------------------------------------------

namespace
{

constexpr const char* APPLOVIN_VERBOSE_KEY = "APPLOVIN_VERBOSE_LOGGING";
constexpr const char* ADJUST_SAND_BOX_KEY = "ADJUST_SAND_BOX";
constexpr const char* EVENT_COUNT_PREFIX = "EventCount.";

} // namespace

// Runs from the constructor. Several actions capture this, so the object must stay at its address
// while its commands exist.
void CheatCode::AddModuleCommands()
{
    AddCheatCodeButton("Show Reporter",
                       [this](CheatCodeParam&)
                       {
                           // Set before hiding, so listeners of the close event already see the
                           // request.
                           isShowReporter = true;
                           SetCheatCodeState(ShowCheatCodeState::Hide);
                       });
    AddCheatCodeButton("Show FPS",
                       [this](CheatCodeParam& param)
                       {
                           isShowFps = !isShowFps;
                           // The text names what the next press will do, whereas the log button
                           // below names the present state.
                           param.buttonText = isShowFps ? "Hide FPS" : "Show FPS";
                       });
    AddCheatCodeButton("Toggle Debug Log",
                       [](CheatCodeParam& param)
                       {
                           bool enable = !Debug::IsLogEnabled();
                           Debug::SetFilter(enable ? LogType::Log : LogType::Warning);
                           param.buttonText = std::string("Debug Log: ") + (enable ? "enabled" : "disabled");
                           // Stored as well as applied, so the choice remains in the settings
                           // after this run.
                           Settings::Store().SetInt(ModuleController::LOG_ENABLED_KEY, enable ? 1 : 0);
                           Settings::Store().Save();
                       });
    AddCheatCodeButtonWithInput("Time Scale",
                                [](CheatCodeParam& param) { Time::SetTimeScale(ParseInputFloat(param, 0)); },
                                {InputParam{"", "2"}});
    AddCheatCodeButton("RESET Player Data!!!!!",
                       [](CheatCodeParam&)
                       {
                           if (auto* game = GameRecord())
                           {
                               game->isDebugReset = true;
                           }
                           // The deletion is saved before quitting, so the emptied store is what
                           // remains on disk.
                           Settings::Store().DeleteAll();
                           Settings::Store().Save();
                           if (App* app = App::Current())
                           {
                               app->Quit();
                           }
                       });
    AddCheatCodeButtonWithDropdown(
        "Force Crash!!!!!",
        [](CheatCodeParam& param) { CrashHandler::ForceCrash(param.dropdownParam.selected()); },
        std::vector<std::string>(CrashHandler::CATEGORIES.begin(), CrashHandler::CATEGORIES.end()));
    AddCheatCodeButtonWithDropdown(
        "Create Exception!!!!!",
        [](CheatCodeParam& param)
        {
            // The option's index is cast straight to the enum, so the option names below must stay
            // in the order of its values. What is thrown here ends in RunCommand, which logs it
            // and carries on.
            switch (static_cast<CheatCodeExceptionType>(param.dropdownParam.value))
            {
            case CheatCodeExceptionType::Exception:
                throw std::runtime_error("Cheat Code Exception");
            case CheatCodeExceptionType::OutOfRange:
                throw std::out_of_range("Index was outside the bounds of the array.");
            case CheatCodeExceptionType::Null:
                throw std::logic_error("Object reference not set to an instance of an object.");
            }
        },
        {"Exception", "OutOfRange", "Null"});
    // The game replaces this with its own, which also empties the ciphered player record.
    AddCheatCodeButton("RESET Player Data but same AB test",
                       [](CheatCodeParam&)
                       {
                           // Unlike the full reset above, this leaves the settings store alone and
                           // just sets the flag before quitting.
                           if (auto* game = GameRecord())
                           {
                               game->isDebugReset = true;
                           }
                           if (App* app = App::Current())
                           {
                               app->Quit();
                           }
                       });
    // Makes a button that switches a stored setting between 0 and 1 and shows it after the prefix.
    // The key is captured as a bare pointer, so it must be a string that lasts, like the constants
    // above.
    auto flipButton = [this](const std::string& prefix, const char* key)
    {
        AddCheatCodeButton(prefix + std::to_string(Settings::Store().GetInt(key, 0)),
                           [prefix, key](CheatCodeParam& param)
                           {
                               // Read afresh from the store at each press, so a change made
                               // elsewhere is respected; a value other than 0 becomes 0.
                               int value = Settings::Store().GetInt(key, 0) == 0 ? 1 : 0;
                               Settings::Store().SetInt(key, value);
                               Settings::Store().Save();
                               param.buttonText = prefix + std::to_string(value);
                           });
    };
    flipButton("Applovin Verbose Log: ", APPLOVIN_VERBOSE_KEY);
    for (auto [text, eventName] : {std::pair{"Set count inter ad", "show_full_ad"},
                                   std::pair{"Set count reward ad", "show_reward_ad"}})
    {
        // Gives keys such as "EventCount.show_full_ad". The action captures the string by value,
        // because this local ends with the loop pass.
        std::string key = std::string(EVENT_COUNT_PREFIX) + eventName;
        AddCheatCodeButtonWithInput(text,
                                    [key](CheatCodeParam& param)
                                    {
                                        Settings::Store().SetInt(key, ParseInputInt(param, 0));
                                        Settings::Store().Save();
                                    },
                                    {InputParam{"", std::to_string(Settings::Store().GetInt(key, 0))}});
    }
    AddCheatCodeButton(
        "Applovin MAX Mediation Debugger", [](CheatCodeParam&)
        { Debug::LogWarning("Mediation debugger: the advertising SDK is not initialised in this build"); });
    flipButton("Adjust Sandbox: ", ADJUST_SAND_BOX_KEY);
}

} // namespace KorvelModules_
