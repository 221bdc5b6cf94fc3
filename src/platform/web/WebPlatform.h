// The web edition's platform: the page's canvas runs the App's frames from the browser's frame
// callback (requestAnimationFrame: the display's rate, nothing while the page is hidden), the
// canvas follows the page's size, the save folder lives in the browser's IndexedDB, and the
// page's script reports the tab's visibility and the browser's languages.
//
// The save folder (SAVE_FOLDER) is mounted and read back from IndexedDB by the page's script
// before the program starts; PersistSaves writes it back (after each save of the store, when the
// page is hidden and when it is left). Writes never overlap: one asked for while another runs
// follows it.
#pragma once

#include "engine/Math.h"
#include "engine/SettingsStore.h"
#include "platform/Platform.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel::Platform::Web
{

inline constexpr const char* SAVE_FOLDER = "/save";

// Starts the frames and returns at once; the loop and the options live as long as the page.
// Returns 1 when no canvas could be set up (the reason is logged).
int RunInBrowser(Engine::App& app, std::unique_ptr<WindowOptions> options);

// A point of the game's screen (pixels, origin bottom-left) in the page's CSS pixels (the
// client coordinates a pointer event carries).
Engine::Vector2 ScreenToPage(Engine::Vector2 screen);

// Writes the save folder back to IndexedDB (asynchronous).
void PersistSaves();

// The browser's languages (navigator.languages), most preferred first, e.g. "de-CH", "de".
std::vector<std::string> Languages();

// The page address's query value of that name, empty when absent.
std::string QueryValue(const std::string& name);

// Shows a line in the page's status element (#status) and as the page's title.
void SetStatus(const std::string& text);

// A settings store that writes the save folder back to IndexedDB after each Save.
class PersistingSettingsStore final : public Engine::ISettingsStore
{
public:
    explicit PersistingSettingsStore(std::unique_ptr<Engine::ISettingsStore> inner)
        : m_Inner(std::move(inner))
    {
    }

    void SetInt(const std::string& key, int value) override { m_Inner->SetInt(key, value); }
    int GetInt(const std::string& key, int defaultValue = 0) const override
    {
        return m_Inner->GetInt(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override { m_Inner->SetFloat(key, value); }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override
    {
        return m_Inner->GetFloat(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        m_Inner->SetString(key, value);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override
    {
        return m_Inner->GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return m_Inner->HasKey(key); }
    void DeleteKey(const std::string& key) override { m_Inner->DeleteKey(key); }
    void DeleteAll() override { m_Inner->DeleteAll(); }
    void Save() override
    {
        m_Inner->Save();
        PersistSaves();
    }

private:
    std::unique_ptr<Engine::ISettingsStore> m_Inner;
};

} // namespace Korvel::Platform::Web
