#include "devmenu/DevMenuOverlay.h"

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "modules/CheatCode.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cctype>

namespace Korvel::DevMenu
{

using KorvelModules_::CheatCode;
using KorvelModules_::CheatCodeParam;
using KorvelModules_::CheatCodeType;
using KorvelModules_::ShowCheatCodeState;

namespace
{

// Key names of the engine's input and the ImGui keys they drive (KeysDown index = position + 1).
constexpr std::pair<const char*, ImGuiKey> KEYS[] = {
    {"backspace", ImGuiKey_Backspace}, {"return", ImGuiKey_Enter},  {"left", ImGuiKey_LeftArrow},
    {"right", ImGuiKey_RightArrow},    {"delete", ImGuiKey_Delete}, {"tab", ImGuiKey_Tab},
    {"home", ImGuiKey_Home},           {"end", ImGuiKey_End},       {"up", ImGuiKey_UpArrow},
    {"down", ImGuiKey_DownArrow},
};

// ImGui packs red into the lowest byte and alpha into the highest, so IM_COL32(255, 110, 110, 255)
// becomes about (1, 0.43, 0.43, 1).
Engine::Color ToColor(ImU32 c)
{
    return Engine::Color(static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                         static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((c >> 24) & 0xFF) / 255.0f);
}

bool ContainsNoCase(std::string_view text, std::string_view needle)
{
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                          [](char a, char b) {
                              // The casts are needed because tolower is undefined for negative
                              // values, and bytes of UTF-8 text above 127 are negative where char
                              // is signed.
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    // An empty needle has to be tested separately: in an empty text the search returns the end,
    // which would read as no match.
    return needle.empty() || it != text.end();
}

} // namespace

DevMenuOverlay::DevMenuOverlay()
{
    // The context that was current is put back at the end, so another user of ImGui in the program
    // keeps its own. Draw does the same.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m_Context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_Context);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from writing its layout and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    for (size_t i = 0; i < std::size(KEYS); ++i)
    {
        // The KeysDown slots are numbered by this table: backspace is slot 1 and down is slot 10.
        // FeedInput sets the same slots, so both places must keep the i + 1 rule.
        io.KeyMap[KEYS[i].second] = static_cast<int>(i + 1);
    }
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
    // The listener captures this, so it must be removed before the object goes, which the
    // destructor does first.
    m_LogListener = Engine::Debug::AddListener(
        [this](Engine::LogType type, std::string_view text)
        {
            m_Log.push_back({type, std::string(text)});
            // The oldest line makes room for the newest, which bounds the buffer at LOG_LINES
            // lines.
            if (m_Log.size() > LOG_LINES)
            {
                m_Log.pop_front();
            }
        });
}

DevMenuOverlay::~DevMenuOverlay()
{
    // The font texture is left to its renderer, which frees its textures and may be gone already.
    Engine::Debug::RemoveListener(m_LogListener);
    ImGui::DestroyContext(m_Context);
}

// Joins the app's input handlers at the Overlay order, and OnDisable takes it out again. Both do
// nothing when no app is current.
void DevMenuOverlay::OnEnable()
{
    if (Engine::App* app = Engine::App::Current())
    {
        app->Inputs().Add(*this, Engine::InputOrder::Overlay);
    }
}

void DevMenuOverlay::OnDisable()
{
    if (Engine::App* app = Engine::App::Current())
    {
        app->Inputs().Remove(*this);
    }
}

// Gate for Update and Draw. Past it cheatCode is known to be set, and Draw and the Build methods
// use the pointer without testing it again.
bool DevMenuOverlay::IsShown() const
{
    return cheatCode && (cheatCode->showCheatCodeState() != ShowCheatCodeState::Hide ||
                         cheatCode->isShowReporter || cheatCode->isShowFps);
}

// The frame-rate display alone gives false, since it is a label that takes no input. The event is
// ignored because Update reads the pointer from Engine::Input.
bool DevMenuOverlay::OnPointer(const Engine::PointerEvent& /*event*/)
{
    return cheatCode &&
           (cheatCode->showCheatCodeState() != ShowCheatCodeState::Hide || cheatCode->isShowReporter);
}

// Updates and draws need not pair up, so wheel movement, text and keys add up here until FeedInput
// empties them.
void DevMenuOverlay::Update()
{
    if (!IsShown())
    {
        // A release that happens while the overlay is hidden goes unseen here, so the button would
        // otherwise still count as held when it is shown again.
        m_Held = false;
        return;
    }
    m_Pointer = Engine::Input::MousePosition();
    if (Engine::Input::GetMouseButtonDown())
    {
        m_Held = true;
        // Stays set until the next FeedInput, even if a release clears m_Held in this same update.
        m_Pressed = true;
    }
    if (Engine::Input::GetMouseButtonUp())
    {
        m_Held = false;
    }
    m_Wheel += Engine::Input::MouseScrollDelta();
    m_Typed += Engine::Input::InputString();
    for (const auto& [name, key] : KEYS)
    {
        if (Engine::Input::GetKeyDown(name))
        {
            m_Keys.emplace_back(name);
        }
    }
}

// Moves the gathered input into ImGui's io and empties the members. It needs m_Context to be
// current and has to run before NewFrame, which reads io.
void DevMenuOverlay::FeedInput(Platform::IRenderer& renderer)
{
    ImGuiIO& io = ImGui::GetIO();
    // Renderer pixels per engine screen unit: 2000 pixels over a 1000-unit screen give 2. The
    // lower bound of 1 avoids dividing by zero when the screen reports no size.
    float sx =
        static_cast<float>(renderer.Width()) / static_cast<float>(std::max(1, Engine::Screen::Width()));
    float sy =
        static_cast<float>(renderer.Height()) / static_cast<float>(std::max(1, Engine::Screen::Height()));
    io.DisplaySize = ImVec2(static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height()));
    // ImGui needs a positive time step, so a reported delta of zero is raised to 1/240 of a
    // second.
    io.DeltaTime = std::max(1.0f / 240.0f, Engine::Time::UnscaledDeltaTime());
    // Engine positions count from the bottom and ImGui's from the top, so y is flipped before
    // scaling: on a 1000-unit screen at factor 2, y = 900 becomes (1000 - 900) * 2 = 200.
    io.MousePos = ImVec2(m_Pointer.x * sx, (static_cast<float>(Engine::Screen::Height()) - m_Pointer.y) * sy);
    // A press and its release within one drawn frame still count as a click.
    io.MouseDown[0] = m_Held || m_Pressed;
    m_Pressed = false;
    io.MouseWheel = m_Wheel;
    m_Wheel = 0.0f;
    io.AddInputCharactersUTF8(m_Typed.c_str());
    m_Typed.clear();
    // Key states are rebuilt from nothing on each draw. A gathered key press is down for one drawn
    // frame, and the cleared slot in the next one acts as its release.
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    for (const std::string& name : m_Keys)
    {
        for (size_t i = 0; i < std::size(KEYS); ++i)
        {
            if (name == KEYS[i].first)
            {
                io.KeysDown[i + 1] = true;
            }
        }
    }
    m_Keys.clear();
}

void DevMenuOverlay::Draw(Platform::IRenderer& renderer)
{
    // The rate is measured before the IsShown test, so the average is already settled when the
    // display is switched on. Two draws at the same time stamp skip the division by zero.
    double now = Engine::Time::RealtimeSinceStartup();
    if (now > m_LastDraw)
    {
        float fps = static_cast<float>(1.0 / (now - m_LastDraw));
        // A running average weighted 9 to 1, with the first sample taken as it is: from 60, a
        // frame at 30 gives 60 * 0.9 + 30 * 0.1 = 57.
        m_Fps = m_Fps == 0.0f ? fps : m_Fps * 0.9f + fps * 0.1f;
    }
    m_LastDraw = now;
    if (!IsShown())
    {
        return;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(m_Context);
    ImGuiIO& io = ImGui::GetIO();
    float scale =
        static_cast<float>(renderer.Width()) / static_cast<float>(std::max(1, Engine::Screen::Width()));
    if (m_FontOwner != &renderer)
    {
        // The atlas is this renderer's texture; another renderer (the screenshot's) gets its own.
        unsigned char* pixels = nullptr;
        int w = 0;
        int h = 0;
        // ImGui keeps ownership of these pixels, so they are copied into the image below at 4
        // bytes per pixel: an atlas of 512 by 64 takes 131072 bytes.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        Platform::RgbaImage atlas;
        atlas.width = w;
        atlas.height = h;
        atlas.pixels.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // The old texture is destroyed through the renderer that made it, so this has to come
        // before m_FontOwner changes.
        if (m_FontOwner && m_FontTexture)
        {
            m_FontOwner->DestroyTexture(m_FontTexture);
        }
        m_FontTexture = renderer.CreateTexture(atlas);
        m_FontOwner = &renderer;
        // ImGui names a texture by a pointer-sized id.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_FontTexture)));
    }
    // ImGui's built-in font is 13 pixels high, so the division turns the wanted height into a
    // factor: font size 26 at scale 1 gives 2.
    io.FontGlobalScale = static_cast<float>(CheatCode::FontSize()) * scale / 13.0f;
    FeedInput(renderer);
    ImGui::NewFrame();
    // The prompt and the menu exclude each other through this state. The reporter and the frame
    // rate are separate flags and can show together with either. The windows have to be built
    // between NewFrame and Render.
    switch (cheatCode->showCheatCodeState())
    {
    case ShowCheatCodeState::ShowPasswordInput:
        BuildPrompt(scale);
        break;
    case ShowCheatCodeState::ShowCheatCode:
        BuildMenu(scale);
        break;
    case ShowCheatCodeState::Hide:
        break;
    }
    if (cheatCode->isShowReporter)
    {
        BuildReporter(scale);
    }
    if (cheatCode->isShowFps)
    {
        BuildFps();
    }
    ImGui::Render();
    Render(renderer);
    ImGui::SetCurrentContext(previous);
}

void DevMenuOverlay::BuildPrompt(float scale)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    ImGui::Begin("##prompt", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    // The whole screen is a transparent button that hides the prompt.
    ImGui::SetCursorPos(ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(0, 0, 0, 0));
    bool hide = ImGui::Button("##backdrop", io.DisplaySize);
    ImGui::PopStyleColor(3);
    float width = io.DisplaySize.x * 0.5f;
    // topOffset is a share of the screen height: 0.1 of 2000 pixels is 200, and at scale 1 the
    // field then starts at 250.
    float top = cheatCode->topOffset * io.DisplaySize.y + 50.0f * scale;
    ImGui::SetCursorPos(ImVec2((io.DisplaySize.x - width) * 0.5f, top));
    std::string code = cheatCode->PasswordInput();
    ImGui::SetNextItemWidth(width);
    // Gives the keyboard to the next widget when no item is active, so typing works without a
    // click first. It must therefore stand directly before the code field.
    if (!ImGui::IsAnyItemActive())
    {
        ImGui::SetKeyboardFocusHere();
    }
    // The field edits a local copy, and the setter is called when the text has changed.
    if (ImGui::InputTextMultiline("##code", &code, ImVec2(width, 300.0f * scale)))
    {
        cheatCode->SetPasswordInput(code);
    }
    ImGui::SetCursorPos(ImVec2((io.DisplaySize.x - width) * 0.5f, top + 310.0f * scale));
    // The button stands first in the expression on purpose. With hide on the left, a click on the
    // backdrop would cut the evaluation short and Send would not be drawn in that frame. Sending
    // needs no further step here, as the text has already gone through SetPasswordInput.
    hide = ImGui::Button("Send", ImVec2(width, CheatCode::ButtonSize().y * scale)) || hide;
    ImGui::End();
    ImGui::PopStyleColor();
    // The state changes after End and the style pop, so the window calls of this frame stay
    // paired.
    if (hide)
    {
        cheatCode->SetCheatCodeState(ShowCheatCodeState::Hide);
    }
}

void DevMenuOverlay::BuildMenu(float scale)
{
    ImGuiIO& io = ImGui::GetIO();
    CheatCode& menu = *cheatCode;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 128));
    ImGui::Begin("##menu", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    float top = menu.topOffset * io.DisplaySize.y;
    float rowHeight = CheatCode::ButtonSize().y * scale;
    ImGui::SetCursorPos(ImVec2(20.0f * scale, top + 20.0f * scale));
    bool close = ImGui::Button("Close", ImVec2(0, rowHeight));
    // 300 units, but never over the close button on a narrow screen.
    float searchWidth = std::min(300.0f * scale, io.DisplaySize.x * 0.4f);
    // Right-aligned by measuring back from the edge: the field, the label and 30 scaled units of
    // margin.
    ImGui::SameLine(io.DisplaySize.x - searchWidth - ImGui::CalcTextSize("Search").x - 30.0f * scale);
    ImGui::TextUnformatted("Search");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(searchWidth);
    ImGui::InputText("##search", &menu.m_InputSearchString);

    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, io.DisplaySize.x * 0.05f);
    ImGui::BeginChild("##commands", ImVec2(io.DisplaySize.x - 20.0f * scale, io.DisplaySize.y * 0.9f));
    // Filtered after the search field, so a typed letter takes effect in the same frame. The rows
    // are pointers so that the widgets edit the commands' own inputs and dropdowns.
    std::vector<CheatCodeParam*> rows = menu.Filtered(menu.m_InputSearchString);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Rows keep a fixed pitch of 1.2 row heights whatever they hold: with a height of 50, the
        // row at index 3 starts at 180.
        ImGui::SetCursorPosY(static_cast<float>(i) * 1.2f * rowHeight);
        // The row index keeps ids apart, because input fields in different commands share the name
        // "##in".
        ImGui::PushID(static_cast<int>(i));
        BuildCommand(menu, *rows[i], scale);
        ImGui::PopID();
    }
    // Room below the last row, so the list can scroll it up to the middle.
    ImGui::SetCursorPosY(static_cast<float>(rows.size() + 7) * 1.2f * rowHeight);
    ImGui::Dummy(ImVec2(1, 1));
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::End();
    ImGui::PopStyleColor();
    if (close)
    {
        menu.SetCheatCodeState(ShowCheatCodeState::Hide);
    }
}

namespace
{

// The measures one command row is laid out by: the list's width, a row's height and the scale.
struct RowLayout
{
    float width = 0.0f;
    float rowHeight = 0.0f;
    float scale = 1.0f;
};

// A plain button, centred.
void BuildButton(CheatCode& menu, CheatCodeParam& param, const RowLayout& row)
{
    const std::string& text = param.buttonText;
    float w = ImGui::CalcTextSize(text.c_str()).x + 50.0f * row.scale;
    ImGui::SetCursorPosX((row.width - w) * 0.5f);
    if (ImGui::Button(text.c_str(), ImVec2(w, row.rowHeight)))
    {
        menu.RunCommand(param);
    }
}

// The input fields of a command, right to left from `right`, each after its label.
void BuildInputFields(CheatCodeParam& param, float right, float fieldWidth)
{
    float x = right;
    for (size_t i = param.inputParams.size(); i-- > 0;)
    {
        x -= fieldWidth;
        ImGui::SetCursorPosX(x);
        ImGui::PushID(static_cast<int>(i));
        ImGui::SetNextItemWidth(fieldWidth);
        ImGui::InputText("##in", &param.inputParams[i].value);
        ImGui::PopID();
        if (!param.inputParams[i].label.empty())
        {
            std::string label = param.inputParams[i].label + ": ";
            x -= ImGui::CalcTextSize(label.c_str()).x;
            ImGui::SameLine(x);
            ImGui::TextUnformatted(label.c_str());
        }
        ImGui::SameLine();
    }
}

// The input fields share the room left of the button, which stands past the middle (past two
// thirds with two fields or more).
void BuildButtonWithInput(CheatCode& menu, CheatCodeParam& param, const RowLayout& row)
{
    size_t inputs = param.inputParams.size();
    float buttonX = row.width * (inputs >= 2 ? 2.0f / 3.0f : 0.5f) + 10.0f * row.scale;
    float labels = 0.0f;
    for (const auto& input : param.inputParams)
    {
        labels += input.label.empty() ? 0.0f : ImGui::CalcTextSize((input.label + ": ").c_str()).x;
    }
    float share = inputs == 0 ? 0.0f : (buttonX - 20.0f * row.scale - labels) / static_cast<float>(inputs);
    float fieldWidth = std::min(row.width * 0.25f, share - 10.0f * row.scale);
    BuildInputFields(param, buttonX - 10.0f * row.scale, fieldWidth);
    ImGui::SetCursorPosX(buttonX);
    if (ImGui::Button(param.buttonText.c_str(), ImVec2(0, row.rowHeight)))
    {
        menu.RunCommand(param);
    }
}

// The open list of a dropdown, under its button at `buttonX`, `w` wide: at most ten rows show,
// the chosen one in cyan.
void BuildDropdownOptions(CheatCode& menu, CheatCodeParam& param, const RowLayout& row, float buttonX,
                          float w)
{
    auto& dropdown = param.dropdownParam;
    ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetNextWindowPos(ImVec2(at.x + buttonX, at.y));
    float optionHeight = 0.9f * row.rowHeight;
    float shownRows = static_cast<float>(std::min<size_t>(10, dropdown.options.size()));
    ImGui::SetNextWindowSize(ImVec2(w, shownRows * (optionHeight + 4.0f * row.scale) + 8.0f * row.scale));
    ImGui::Begin(("##options" + param.buttonText).c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    for (size_t o = 0; o < dropdown.options.size(); ++o)
    {
        bool selected = static_cast<int>(o) == dropdown.value;
        if (selected)
        {
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 255, 255, 255));
        }
        if (ImGui::Button((dropdown.options[o] + "##" + std::to_string(o)).c_str(), ImVec2(-1, optionHeight)))
        {
            menu.ChooseOption(param, static_cast<int>(o));
        }
        if (selected)
        {
            ImGui::PopStyleColor();
        }
    }
    ImGui::End();
}

// A label and a button as wide as the widest option, which opens and closes the option list.
void BuildDropdown(CheatCode& menu, CheatCodeParam& param, const RowLayout& row)
{
    auto& dropdown = param.dropdownParam;
    float widest = 0.0f;
    for (const std::string& option : dropdown.options)
    {
        std::string measured = dropdown.options.size() > 10 ? option + "000" : option;
        widest = std::max(widest, ImGui::CalcTextSize(measured.c_str()).x + 30.0f * row.scale);
    }
    float w = std::clamp(widest, 3.0f * row.rowHeight, 0.45f * row.width);
    std::string label = param.buttonText + ": ";
    // Centred, unless its text would run off the left edge.
    float labelWidth = ImGui::CalcTextSize(label.c_str()).x;
    float buttonX = std::max(row.width * 0.5f - w * 0.5f, labelWidth + 8.0f * row.scale);
    ImGui::SetCursorPosX(buttonX - labelWidth);
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine(buttonX);
    const std::string& shown = dropdown.isShowOption ? std::string("Close") : dropdown.selected();
    if (ImGui::Button((shown + "##dd").c_str(), ImVec2(w, row.rowHeight)))
    {
        dropdown.isShowOption = !dropdown.isShowOption;
    }
    if (dropdown.isShowOption)
    {
        BuildDropdownOptions(menu, param, row, buttonX, w);
    }
}

} // namespace

void DevMenuOverlay::BuildCommand(CheatCode& menu, CheatCodeParam& param, float scale)
{
    RowLayout row{ImGui::GetWindowWidth(), CheatCode::ButtonSize().y * scale, scale};
    switch (param.type)
    {
    case CheatCodeType::Button:
        BuildButton(menu, param, row);
        break;
    case CheatCodeType::ButtonWithInputText:
        BuildButtonWithInput(menu, param, row);
        break;
    case CheatCodeType::ButtonWithDropdown:
        BuildDropdown(menu, param, row);
        break;
    }
}

void DevMenuOverlay::BuildReporter(float scale)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("Reporter", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button("Close", ImVec2(0, CheatCode::ButtonSize().y * scale)))
    {
        cheatCode->isShowReporter = false;
    }
    ImGui::SameLine();
    const char* levels[] = {"All", "Warnings", "Errors"};
    ImGui::SetNextItemWidth(io.DisplaySize.x * 0.3f);
    ImGui::Combo("##level", &m_LogFilter, levels, 3);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##find", "search", &m_LogSearch);
    ImGui::BeginChild("##log");
    // Used for both sources below. Filter 0 lets everything through, 1 keeps warnings and severe
    // lines, and 2 keeps errors and exceptions; the search text narrows the result further.
    auto drawLine = [this](Engine::LogType type, std::string_view text)
    {
        bool severe = type == Engine::LogType::Error || type == Engine::LogType::Exception;
        bool warning = type == Engine::LogType::Warning;
        if ((m_LogFilter == 1 && !severe && !warning) || (m_LogFilter == 2 && !severe) ||
            !ContainsNoCase(text, m_LogSearch))
        {
            return;
        }
        ImU32 colour = severe    ? IM_COL32(255, 110, 110, 255)
                       : warning ? IM_COL32(255, 210, 90, 255)
                                 : IM_COL32(230, 230, 230, 255);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        // The explicit length is needed because a string_view need not end in NUL, and the fixed
        // format keeps a '%' in a log line from being read as a directive.
        ImGui::TextWrapped("%.*s", static_cast<int>(text.size()), text.data());
        ImGui::PopStyleColor();
    };
    // When logSource is set it replaces the buffer of this object. It hands over the type as a
    // name, which is matched back to the enum.
    if (logSource)
    {
        logSource(
            [&drawLine](std::string_view typeName, std::string_view text)
            {
                // A name that matches none of the three below counts as an ordinary line.
                Engine::LogType type = Engine::LogType::Log;
                for (Engine::LogType t :
                     {Engine::LogType::Exception, Engine::LogType::Error, Engine::LogType::Warning})
                {
                    if (typeName == Engine::LogTypeName(t))
                    {
                        type = t;
                    }
                }
                drawLine(type, text);
            });
    }
    else
    {
        for (const LogLine& line : m_Log)
        {
            drawLine(line.type, line.text);
        }
    }
    ImGui::EndChild();
    ImGui::End();
}

void DevMenuOverlay::BuildFps()
{
    // The pivot (0.5, 0) centres the window on the middle of the top edge, whatever width the
    // automatic sizing gives it.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x * 0.5f, 4.0f), 0, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.5f);
    ImGui::Begin("##fps", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%.0f FPS", static_cast<double>(m_Fps));
    ImGui::End();
}

void DevMenuOverlay::Render(Platform::IRenderer& renderer)
{
    ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
    {
        const ImDrawList* list = data->CmdLists[l];
        // The vertex and index buffers are members, so their capacity is reused from one list and
        // frame to the next.
        m_Vertices.resize(static_cast<size_t>(list->VtxBuffer.Size));
        for (int v = 0; v < list->VtxBuffer.Size; ++v)
        {
            const ImDrawVert& src = list->VtxBuffer[v];
            m_Vertices[static_cast<size_t>(v)] = {
                {src.pos.x, src.pos.y}, ToColor(src.col), {src.uv.x, src.uv.y}};
        }
        for (const ImDrawCmd& cmd : list->CmdBuffer)
        {
            if (cmd.UserCallback)
            {
                continue;
            }
            // ImGui gives the clip as two corners and the renderer takes a position and a size:
            // (10, 20, 110, 70) becomes x 10, y 20, width 100, height 50.
            Platform::RectF clip{cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z - cmd.ClipRect.x,
                                 cmd.ClipRect.w - cmd.ClipRect.y};
            if (clip.w <= 0.0f || clip.h <= 0.0f)
            {
                continue;
            }
            m_Indices.resize(cmd.ElemCount);
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
            {
                // Indices count from the command's VtxOffset, while the vertices of the whole list
                // are passed, so the offset is added: index 5 with offset 100 means vertex 105.
                m_Indices[i] =
                    static_cast<int>(list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset);
            }
            renderer.SetClip(&clip);
            renderer.DrawGeometry(static_cast<Platform::TextureId>(reinterpret_cast<intptr_t>(cmd.TextureId)),
                                  m_Vertices.data(), static_cast<int>(m_Vertices.size()), m_Indices.data(),
                                  static_cast<int>(m_Indices.size()));
        }
    }
    // Without this the last command's clip would stay set for whatever is drawn next.
    renderer.SetClip(nullptr);
}

} // namespace Korvel::DevMenu
