#include "platform/web/WebPlatform.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "platform/WindowLoop.h"

#include <emscripten.h>

#include <cstdlib>

// From library_lumen.js: links in the script functions SDL's audio needs.
extern "C" void lumen_page_deps();

namespace Korvel::Platform::Web
{

namespace
{

struct Page
{
    std::unique_ptr<WindowOptions> options;
    std::unique_ptr<WindowLoop> loop;
    bool firstFrameShown = false;
    // The frames' own work (events, update, drawing) since the last lumen_frame_work call.
    double workMs = 0.0;
    int workFrames = 0;
};
Page* s_Page = nullptr;

// A JavaScript string result (allocated by the script) as a std::string.
std::string Take(char* text)
{
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// A pointer the script returned (wasm32 addresses fit an int).
char* AsText(int address)
{
    return reinterpret_cast<char*>(static_cast<intptr_t>(address));
}

void Tick()
{
    if (!s_Page || !s_Page->loop)
    {
        return;
    }
    // The canvas fills the page's game area; its size in CSS pixels is the window's.
    int width = EM_ASM_INT({
        const area = document.getElementById("game");
        return area ? area.clientWidth : window.innerWidth;
    });
    int height = EM_ASM_INT({
        const area = document.getElementById("game");
        return area ? area.clientHeight : window.innerHeight;
    });
    s_Page->loop->SetWindowSize(width, height);
    const double started = emscripten_get_now();
    const bool going = s_Page->loop->Frame();
    s_Page->workMs += emscripten_get_now() - started;
    ++s_Page->workFrames;
    if (!going)
    {
        emscripten_cancel_main_loop();
        s_Page->loop.reset();
        PersistSaves();
        SetStatus("Lumen Link has stopped");
        return;
    }
    if (!s_Page->firstFrameShown)
    {
        s_Page->firstFrameShown = true;
        EM_ASM({
            if (Module.onFirstFrame)
                Module.onFirstFrame();
        });
    }
}

} // namespace

int RunInBrowser(Engine::App& app, std::unique_ptr<WindowOptions> options)
{
    lumen_page_deps();
    s_Page = new Page(); // lives as long as the page
    s_Page->options = std::move(options);
    s_Page->loop = std::make_unique<WindowLoop>(app, *s_Page->options);
    if (!s_Page->loop->Open())
    {
        s_Page->loop.reset();
        SetStatus("Lumen Link cannot draw in this browser (no WebGL)");
        return 1;
    }
    // 0: the browser's frame rate, through requestAnimationFrame (stopped while hidden).
    emscripten_set_main_loop(Tick, 0, 0);
    return 0;
}

Engine::Vector2 ScreenToPage(Engine::Vector2 screen)
{
    if (!s_Page || !s_Page->loop)
    {
        return screen;
    }
    Engine::Vector2 window = s_Page->loop->ToWindow(screen);
    double left = EM_ASM_DOUBLE({
        const canvas = document.getElementById("canvas");
        return canvas ? canvas.getBoundingClientRect().left : 0;
    });
    double top = EM_ASM_DOUBLE({
        const canvas = document.getElementById("canvas");
        return canvas ? canvas.getBoundingClientRect().top : 0;
    });
    return {window.x + static_cast<float>(left), window.y + static_cast<float>(top)};
}

void PersistSaves()
{
    EM_ASM({
        if (Module.lumenPersist)
            Module.lumenPersist();
    });
}

std::vector<std::string> Languages()
{
    std::string list = Take(AsText(EM_ASM_INT({
        const languages = navigator.languages && navigator.languages.length ? navigator.languages
                                                                            : [navigator.language || ""];
        return allocateUTF8(languages.join("\n"));
    })));
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size())
    {
        size_t end = list.find('\n', start);
        std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!item.empty())
        {
            out.push_back(item);
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return out;
}

std::string QueryValue(const std::string& name)
{
    return Take(AsText(EM_ASM_INT(
        {
            const value = new URLSearchParams(window.location.search).get(UTF8ToString($0));
            return value ? allocateUTF8(value) : 0;
        },
        name.c_str())));
}

void SetStatus(const std::string& text)
{
    EM_ASM(
        {
            const text = UTF8ToString($0);
            const status = document.getElementById("status");
            if (status)
                status.textContent = text;
            document.title = text;
        },
        text.c_str());
}

} // namespace Korvel::Platform::Web

// The frames' average own work in milliseconds since the last call, and their count in *frames
// (for the page's benchmark).
extern "C" EMSCRIPTEN_KEEPALIVE double lumen_frame_work(int* frames)
{
    using namespace Korvel::Platform::Web;
    if (!s_Page)
    {
        *frames = 0;
        return 0.0;
    }
    *frames = s_Page->workFrames;
    double average = s_Page->workFrames ? s_Page->workMs / s_Page->workFrames : 0.0;
    s_Page->workMs = 0.0;
    s_Page->workFrames = 0;
    return average;
}

// The page's script: the tab was hidden (true) or shown again (false). A hidden page pauses the
// game and writes the save folder back.
extern "C" EMSCRIPTEN_KEEPALIVE void lumen_visibility(int hidden)
{
    using namespace Korvel::Platform::Web;
    if (s_Page && s_Page->loop)
    {
        s_Page->loop->Pause(hidden != 0);
    }
    if (hidden)
    {
        PersistSaves();
    }
}
