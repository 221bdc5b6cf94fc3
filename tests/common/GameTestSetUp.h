// Set-up shared by the tests that build the whole game scene: clean statics, a quiet console,
// the given settings store and the development secrets.
#pragma once

#include "data/Secrets.h"
#include "data/SecuritySettingsStore.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/EventController.h"

#include <string>

namespace Korvel::Testing
{

inline void BeginGameTest(Engine::ISettingsStore& store)
{
    EventController::ResetStatics();
    Engine::TweenManager::ResetStatics();
    Engine::Input::Reset();
    Engine::Debug::SetConsoleEnabled(false);
    Engine::Settings::SetStore(&store);
    SecuritySettingsStore::SetUp(Secrets::Load(std::string(LUMEN_SOURCE_DIR) + "/config/secrets.dev.json"));
}

// Call after the App is gone.
inline void EndGameTest()
{
    Engine::Settings::SetStore(nullptr);
    EventController::ResetStatics();
    Engine::TweenManager::ResetStatics();
    Engine::Input::Reset();
}

} // namespace Korvel::Testing
