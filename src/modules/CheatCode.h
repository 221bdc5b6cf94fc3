// The hidden developer menu: a searchable list of commands (buttons, buttons with text inputs,
// buttons with a drop-down), opened by repeated releases in a corner of the screen and, outside
// the editor, guarded by a six-digit code of the day. This is the menu's state and rules; the
// drawing is done by whoever draws overlays (it reads the state and calls RunCommand), and
// commands that act on higher layers are registered by those layers.
//
// Opening: each release of the primary pointer inside an active corner counts one; a release
// outside every active corner resets the count. Once the code was entered in this run (or in the
// editor) the third tap opens the menu; otherwise the eighth opens the code prompt.
#pragma once

#include "engine/Math.h"
#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Korvel
{
class Game;
}

namespace KorvelModules_
{

enum class CheatCodeType
{
    Button = 0,
    ButtonWithInputText = 1,
    ButtonWithDropdown = 2,
};

enum class ShowCheatCodeState
{
    Hide = 0,
    ShowPasswordInput = 1,
    ShowCheatCode = 2,
};

// Corner flags of positionActivate.
enum PositionActivate : int
{
    TopLeft = 1,
    TopRight = 2,
    BotLeft = 4,
    BotRight = 8,
};

enum class CheatCodeExceptionType
{
    Exception = 0,
    OutOfRange = 1,
    Null = 2,
};

struct InputParam
{
    std::string label;
    // Shown and edited as text.
    std::string value;
};

struct DropdownParam
{
    int value = 0;
    std::vector<std::string> options;
    bool isShowOption = false;
    float scrollViewVector = 0.0f;

    const std::string& selected() const;
};

struct CheatCodeParam;
using CheatCodeAction = std::function<void(CheatCodeParam&)>;

struct CheatCodeParam
{
    CheatCodeType type = CheatCodeType::Button;
    CheatCodeAction action;
    // Also the command's identity.
    std::string buttonText;
    std::vector<InputParam> inputParams;
    DropdownParam dropdownParam;
};

// An input that does not parse as the command's number type; RunCommand logs it and stops only
// that command.
class CheatCodeInputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The invariant number readers of command inputs: the whole text (surrounding spaces allowed)
// must be the number. Throw CheatCodeInputError naming the command and the input.
int32_t ParseInputInt(const CheatCodeParam& param, size_t index);
int64_t ParseInputLong(const CheatCodeParam& param, size_t index);
float ParseInputFloat(const CheatCodeParam& param, size_t index);
double ParseInputDouble(const CheatCodeParam& param, size_t index);

// One simple public field of an object, for AddCheatCodeFromObject (C++ has no reflection, so
// the owner lists its fields in declaration order).
struct ObjectField
{
    std::string name;
    std::variant<bool*, int32_t*, int64_t*, float*, double*, std::string*> value;
};

class CheatCode : public Korvel::BaseBehaviour_
{
public:
    static constexpr int CORNER_TAPS_WITH_CODE = 2;
    static constexpr int CORNER_TAPS_WITHOUT_CODE = 7;

    CheatCode();

    // Screen-size styles (whole units of the screen width).
    static int FontSize();
    static Korvel::Engine::Vector2 ButtonSize();

    CheatCodeParam& AddCheatCode(CheatCodeType cheatCodeType, const std::string& buttonText);
    CheatCodeParam& AddCheatCodeButton(const std::string& buttonText, CheatCodeAction onClick);
    CheatCodeParam& AddCheatCodeButtonWithInput(const std::string& buttonText, CheatCodeAction onClick,
                                                std::vector<InputParam> inputParams);
    CheatCodeParam& AddCheatCodeButtonWithDropdown(const std::string& buttonText, CheatCodeAction onClick,
                                                   std::vector<std::string> options, int defaultValue = 0);
    void RemoveCheatCodeButtonByName(const std::string& buttonText);
    // The first command with that text, or null.
    CheatCodeParam* GetCheatCodeParam(const std::string& buttonText);
    // The commands in registration order.
    std::vector<CheatCodeParam*> Commands() const;
    // The commands whose text contains `search` (any case); all for an empty search.
    std::vector<CheatCodeParam*> Filtered(const std::string& search) const;

    // Editable entries for an object's simple fields (see the file's notes in CheatCode.cpp).
    void AddCheatCodeFromObject(const std::string& className, std::vector<ObjectField> fields,
                                const std::function<void()>& onChange);
    // Hides the class's field entries (false) or puts the hidden ones back at the end (true).
    bool ToggleClassParam(const std::string& className);
    // The Game record's simple fields in declaration order.
    static std::vector<ObjectField> FieldsOf(Korvel::Game& game);

    // Runs a command as a press of its button: its action with the command itself; a parse
    // error or any other exception is logged and stops only this command. Returns the refused
    // input's message, or an empty text.
    std::string RunCommand(CheatCodeParam& param);
    // Runs the drop-down option `index` as choosing it from the open list.
    void ChooseOption(CheatCodeParam& param, int index);

    // Runs the command with this button text as a tester would from the open menu: `values` fill
    // its inputs in order, or choose its drop-down option (by text, or by index as a number).
    // Returns an empty text, or why nothing ran (an unknown text lists the close matches, a
    // refused input says which).
    std::string RunByText(const std::string& buttonText, const std::vector<std::string>& values);
    // Button texts near `text` (containing it or a few edits away), best first.
    std::vector<std::string> CloseMatches(const std::string& text) const;

    ShowCheatCodeState showCheatCodeState() const { return m_ShowCheatCodeState; }
    void SetCheatCodeState(ShowCheatCodeState cheatCodeState);
    // Switches the interface's input (its event systems) on or off.
    void ToggleEventSystem(bool toggle);

    // One release of the primary pointer at a screen point (origin bottom-left).
    void OnPointerRelease(Korvel::Engine::Vector2 screen);
    // The code prompt's text; a match with today's code (any case, spaces around) opens the menu.
    void SetPasswordInput(const std::string& text);
    const std::string& PasswordInput() const { return m_PasswordInputEditString; }
    bool HaveInputPassword() const { return m_HaveInputPassword; }
    int TestIndex() const { return m_TestIndex; }

    void Update() override;

    int positionActivate = TopRight | BotLeft;
    float topOffset = 0.0f;
    bool haveOpenedCheatCode = false;
    // What the menu's drawer shows besides the menu: the log viewer and the frame-rate counter.
    bool isShowReporter = false;
    bool isShowFps = false;
    // Today's code, installed by the game (it needs the game's seeded generator and secrets).
    std::function<std::string()> accessCode;
    Korvel::Engine::Notify<> onCheatCodeOpen;
    Korvel::Engine::Notify<> onCheatCodeClose;
    Korvel::Engine::Notify<ShowCheatCodeState> onCheatCodeStateChange;
    std::string m_InputSearchString;
    float m_ScrollviewVector2 = 0.0f;

private:
    void AddModuleCommands();
    bool InActiveCorner(Korvel::Engine::Vector2 screen) const;

    ShowCheatCodeState m_ShowCheatCodeState = ShowCheatCodeState::Hide;
    std::vector<std::shared_ptr<CheatCodeParam>> m_CheatCodeParamList;
    std::map<std::string, std::vector<std::shared_ptr<CheatCodeParam>>> dictionaryCheatCodeFromObject;
    int m_TestIndex = 0;
    bool m_HaveInputPassword = false;
    std::string m_PasswordInputEditString;
};

} // namespace KorvelModules_
