// The analytics sinks over our three SDKs, the logging sink of development builds, and the
// set-up modules that bring the first two SDKs up. A sink that is not ready caches what it gets
// and sends it, in order, before the next push after it became ready.
#pragma once

#include "engine/Dispatcher.h"
#include "services/AnalyticsSdk.h"
#include "services/IAnalyticEvent.h"
#include "services/ServiceModules.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Korvel
{

// A cached event.
struct AnalyticEventData
{
    std::string eventName;
    float value = 1.0f;
    AnalyticParams param;
};

// Brings the first SDK up: the dependency check answers from the dispatcher (at once without one).
class SetUpFirebaseModule final : public ISetUpSdkService
{
public:
    SetUpFirebaseModule(AnalyticsSdk& sdk, Engine::MainThreadDispatcher* dispatcher)
        : m_Sdk(sdk), m_Dispatcher(dispatcher)
    {
    }
    void Init(std::function<void(bool)> callback) override;
    SdkState GetState() const override { return m_State; }
    bool IsReady() const override { return m_State == SdkState::Initialized; }

private:
    void OnDependencies(bool isAvailable);

    AnalyticsSdk& m_Sdk;
    Engine::MainThreadDispatcher* m_Dispatcher;
    SdkState m_State = SdkState::NotInit;
    std::function<void(bool)> m_CallBack;
};

// Brings the app-events SDK up; its answer is posted to the dispatcher (run at once without one).
class SetUpFacebookModule final : public ISetUpSdkService
{
public:
    SetUpFacebookModule(AnalyticsSdk& sdk, Engine::MainThreadDispatcher* dispatcher, std::string appId)
        : m_Sdk(sdk), m_Dispatcher(dispatcher), m_AppId(std::move(appId))
    {
    }
    void Init(std::function<void(bool)> callback) override;
    SdkState GetState() const override { return m_State; }
    bool IsReady() const override { return m_Sdk.IsInitialized(); }

private:
    void Post(std::function<void()> action);

    AnalyticsSdk& m_Sdk;
    Engine::MainThreadDispatcher* m_Dispatcher;
    std::string m_AppId;
    SdkState m_State = SdkState::NotInit;
};

class FirebaseAnalyticModule final : public IAnalyticEvent
{
public:
    FirebaseAnalyticModule(AnalyticsSdk& sdk, const ISetUpSdkService* setUp, std::vector<std::string> ignored)
        : m_Sdk(sdk), m_FirebaseSDK(setUp), m_ListIgnoredEvent(std::move(ignored))
    {
    }
    void Init() override {}
    void PushCachedEvents() override;
    void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) override;
    void SetUserProperty(const std::string& name, const std::string& property) override;
    bool IsDisable() const override { return isDisable; }
    // Every space and "-" of the name becomes "_".
    static std::string FirebaseName(const std::string& eventName);
    const std::vector<AnalyticEventData>& CachedEvents() const { return m_ListCachedEvents; }

    bool isDisable = false;

private:
    bool IsReady() const { return m_FirebaseSDK && m_FirebaseSDK->IsReady(); }

    AnalyticsSdk& m_Sdk;
    const ISetUpSdkService* m_FirebaseSDK;
    std::vector<AnalyticEventData> m_ListCachedEvents;
    std::map<std::string, std::string> m_CacheSetProperty;
    std::vector<std::string> m_ListIgnoredEvent;
};

class FBAnalyticEvent final : public IAnalyticEvent
{
public:
    explicit FBAnalyticEvent(AnalyticsSdk& sdk) : m_Sdk(sdk) {}
    void Init() override {}
    void PushCachedEvents() override;
    void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) override;
    void SetUserProperty(const std::string&, const std::string&) override {}
    bool IsDisable() const override { return isDisable; }

    bool isDisable = false;

private:
    AnalyticsSdk& m_Sdk;
    std::vector<AnalyticEventData> m_ListCachedEvents;
};

// The attribution sink: only events of its table go out, by token, without parameters; those
// of the revenue list carry the push's value as revenue in US dollars.
class AdjustAnalyticModule final : public IAnalyticEvent
{
public:
    static constexpr const char* ADJUST_SANDBOX = "ADJUST_SAND_BOX";

    // The application token is androidID on "android", iosID elsewhere; the environment is the
    // sandbox when the settings store holds ADJUST_SAND_BOX = 1.
    AdjustAnalyticModule(AnalyticsSdk& sdk, const std::string& androidID, const std::string& iosID,
                         const std::string& platform);
    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) override;
    void SetUserProperty(const std::string&, const std::string&) override {}
    bool IsDisable() const override { return isDisable; }
    void SetListEventRev(std::vector<std::string> list) { m_ListEventRev = std::move(list); }
    const std::string& AppToken() const { return m_AppToken; }
    bool IsSandbox() const { return m_IsSandbox; }

    bool isDisable = false;
    std::map<std::string, std::string> DictEvent;

private:
    AnalyticsSdk& m_Sdk;
    std::string m_AppToken;
    bool m_IsSandbox = false;
    std::vector<std::string> m_ListEventRev;
};

// Development and test builds: logs each event with its parameters as JSON.
class AnalyticEventMock final : public IAnalyticEvent
{
public:
    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) override;
    void SetUserProperty(const std::string& name, const std::string& property) override;
    bool IsDisable() const override { return isDisable; }

    bool isDisable = false;
};

} // namespace Korvel
