// Shared set-up for the player-data tests: clean statics, an in-memory engine store, the
// cipher layer set up from the repository's development secrets, a stepped App, a log capture
// and a scene builder with a hub and a data controller.
#pragma once

#include "common/LogCapture.h"
#include "common/SourceTree.h"
#include "data/DataController.h"
#include "data/IServicesStorage.h"
#include "data/PlayerSecret.h"
#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "frame/EventController.h"
#include "tools/DateTime.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Testing
{

inline const Secrets& DevSecrets()
{
    static const Secrets s_Secrets = Secrets::Load(DevSecretsPath());
    return s_Secrets;
}

inline std::string Hex(const uint8_t* data, size_t size)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i)
    {
        out += HEX[data[i] >> 4];
        out += HEX[data[i] & 0x0f];
    }
    return out;
}

// Runs a fixed shell command and returns its standard output with the final newline removed;
// the exit status goes to *status.
inline std::string RunCommand(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
    {
        if (status)
        {
            *status = -1;
        }
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    {
        out.append(buffer.data(), n);
    }
    int rc = ::pclose(pipe);
    if (status)
    {
        *status = rc;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    {
        out.pop_back();
    }
    return out;
}

class DataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::Debug::SetConsoleEnabled(false);
        EventController::ResetStatics();
        IServicesStorage::SetLocator(nullptr);
        Engine::Settings::SetStore(&m_Store);
        SecuritySettingsStore::SetUp(DevSecrets());
        m_App = std::make_unique<Engine::App>(&m_Clock);
    }

    void TearDown() override
    {
        m_App.reset();
        EventController::ResetStatics();
        IServicesStorage::SetLocator(nullptr);
        Engine::Settings::SetStore(nullptr);
        SecuritySettingsStore::ResetStatics();
        DateTime::SetNowOverride({});
        Engine::Debug::SetConsoleEnabled(true);
    }

    // A hub with a data controller under it, loaded; the hub's creation step has run.
    DataController* LoadScene()
    {
        auto scene = std::make_unique<Engine::Scene>("Main");
        Engine::Node* hub = scene->CreateRoot("Hub");
        hub->AddComponent<EventController>();
        auto* data = hub->CreateChild("Data")->AddComponent<DataController>();
        if (m_BeforeLoad)
        {
            m_BeforeLoad(*hub, *data);
        }
        m_App->LoadScene(std::move(scene));
        return data;
    }

    // Ends the run (quit) and starts a fresh App over the same engine store.
    void Restart()
    {
        m_App->Quit();
        m_App.reset();
        EventController::ResetStatics();
        m_App = std::make_unique<Engine::App>(&m_Clock);
    }

    void Step() { m_App->Step(1.0 / 60); }

    bool Logged(Engine::LogType type, const std::string& text) const { return m_Capture.Logged(type, text); }
    bool LogMentions(const std::string& text) const { return m_Capture.Mentions(text); }
    // No log line shows a secret of the development file.
    void ExpectNoSecretLogged() const
    {
        const Secrets& s = DevSecrets();
        std::string salt = Hex(s.derivationSalt.data(), s.derivationSalt.size());
        for (const std::string& secret :
             {s.keyNamePassPhrase, s.cipherPassPhrase, salt, SecuritySettingsStore::SaltForKey()})
        {
            EXPECT_FALSE(LogMentions(secret)) << "a secret reached the log";
        }
    }

    Engine::ManualClock m_Clock;
    Engine::MemorySettingsStore m_Store;
    std::unique_ptr<Engine::App> m_App;
    std::function<void(Engine::Node& hub, DataController& data)> m_BeforeLoad;
    LogCapture m_Capture;
    std::vector<LogCapture::Line>& m_Log = m_Capture.lines; // the tests clear and read it
};

} // namespace Korvel::Testing
