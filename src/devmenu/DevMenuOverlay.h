// The developer menu on screen: Dear ImGui builds the code prompt, the menu, the log viewer and
// the frame-rate counter from the menu's state (modules/CheatCode), and its draw data goes
// through the render interface in the overlay pass (the font atlas is a texture made here).
// Input: the component reads the frame's pointer, wheel, keys and typed text from the engine's
// input while the frame runs and hands them to ImGui when it draws; while anything of the menu is
// up it sits first in the input chain and takes every pointer event, so nothing below reacts.
// Nothing is built or drawn while the menu and its viewers are hidden.
#pragma once

#include "engine/Component.h"
#include "engine/InputChain.h"
#include "engine/Log.h"
#include "platform/Overlay.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;

namespace KorvelModules_
{
class CheatCode;
struct CheatCodeParam;
} // namespace KorvelModules_

namespace Korvel::DevMenu
{

class DevMenuOverlay final : public Engine::Component, public Platform::IOverlay, public Engine::IInputHandler
{
public:
    static constexpr size_t LOG_LINES = 400;

    DevMenuOverlay();
    ~DevMenuOverlay() override;
    DevMenuOverlay(const DevMenuOverlay&) = delete;
    DevMenuOverlay& operator=(const DevMenuOverlay&) = delete;

    KorvelModules_::CheatCode* cheatCode = nullptr;
    // What the log viewer shows: the game installs the services' log capture (a walk over its
    // records, each a level name and a text); without one the viewer keeps a log of its own.
    using LogVisitor = std::function<void(std::string_view typeName, std::string_view text)>;
    std::function<void(const LogVisitor&)> logSource;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool OnPointer(const Engine::PointerEvent& event) override;
    void Draw(Platform::IRenderer& renderer) override;

    // Anything of the menu on screen (menu, prompt, log viewer or counter).
    bool IsShown() const;

private:
    struct LogLine
    {
        Engine::LogType type;
        std::string text;
    };
    void FeedInput(Platform::IRenderer& renderer);
    void BuildPrompt(float scale);
    void BuildMenu(float scale);
    void BuildCommand(KorvelModules_::CheatCode& menu, KorvelModules_::CheatCodeParam& param, float scale);
    void BuildReporter(float scale);
    void BuildFps();
    void Render(Platform::IRenderer& renderer);

    ImGuiContext* m_Context = nullptr;
    Platform::IRenderer* m_FontOwner = nullptr;
    int m_FontTexture = 0;
    // This frame's input, gathered while it runs.
    Engine::Vector2 m_Pointer;
    bool m_Held = false;
    bool m_Pressed = false;
    float m_Wheel = 0.0f;
    std::string m_Typed;
    std::vector<std::string> m_Keys;
    // Reused between frames.
    std::vector<Platform::Vertex> m_Vertices;
    std::vector<int> m_Indices;
    // The log viewer.
    int m_LogListener = 0;
    std::deque<LogLine> m_Log;
    int m_LogFilter = 0;
    std::string m_LogSearch;
    double m_LastDraw = 0.0;
    float m_Fps = 0.0f;
};

} // namespace Korvel::DevMenu
