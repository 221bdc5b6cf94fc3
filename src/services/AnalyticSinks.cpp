/*
 * Brings the analytics SDKs up and delivers game events to them. The set-up modules move through
 * SdkState and report the result to a callback, while the event modules turn a name, a value and
 * parameters into an SDK call. The Firebase and Facebook event modules queue what arrives before
 * their SDK is ready, and PushCachedEvents sends the queue through PushEvent again, so it has to
 * be called once the SDK is up. The attribution module queues nothing and sends just the events
 * that have a token.
 */
#include "services/AnalyticSinks.h"

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "services/ServicesConfig.h"

#include <algorithm>

namespace Korvel
{

using Engine::Debug;

// ---- Set-up modules ----

void SetUpFirebaseModule::Init(std::function<void(bool)> callback)
{
    // Stored before the switch because the branches that answer at once, and OnDependencies later,
    // read it from the member.
    m_CallBack = std::move(callback);
    switch (m_State)
    {
    case SdkState::FailInit:
        Debug::LogError("Call Init Firebase but already fail initialized");
        if (m_CallBack)
        {
            m_CallBack(false);
        }
        return;
    case SdkState::Initialized:
        Debug::LogError("Call Init Firebase but initialized");
        Debug::LogWarning("Firebase App ID:" + m_Sdk.Name());
        if (m_CallBack)
        {
            m_CallBack(true);
        }
        return;
    case SdkState::Initializing:
        Debug::LogError("Call Init Firebase while initializing");
        return;
    case SdkState::NotInit:
        // Set before OnDependencies can run: without a dispatcher it runs inside this call, and a
        // later assignment would put the state back from Initialized to Initializing.
        m_State = SdkState::Initializing;
        if (m_Dispatcher)
        {
            // The posted action holds this, so the module must live until the dispatcher has run
            // it.
            m_Dispatcher->Post([this] { OnDependencies(true); });
        }
        else
        {
            OnDependencies(true);
        }
        return;
    }
}

void SetUpFirebaseModule::OnDependencies(bool isAvailable)
{
    if (isAvailable)
    {
        m_Sdk.Initialize();
        m_State = SdkState::Initialized;
        Debug::LogWarning("Firebase App ID:" + m_Sdk.Name());
    }
    else
    {
        m_State = SdkState::FailInit;
        Debug::LogError("Could not resolve all Firebase dependencies: unavailable");
    }
    // The state is settled first, so a callback that looks at the module finds the final one.
    if (m_CallBack)
    {
        m_CallBack(isAvailable);
    }
}

void SetUpFacebookModule::Post(std::function<void()> action)
{
    if (m_Dispatcher)
    {
        m_Dispatcher->Post(std::move(action));
    }
    else
    {
        action();
    }
}

void SetUpFacebookModule::Init(std::function<void(bool)> callback)
{
    if (m_State == SdkState::Initialized)
    {
        Debug::LogError("Call Init Facebook but initialized");
        return;
    }
    if (m_State == SdkState::Initializing)
    {
        Debug::LogError("Call Init Facebook while initializing");
        return;
    }
    if (m_Sdk.IsInitialized())
    {
        m_State = SdkState::Initialized;
        Debug::Log("Facebook init done");
        // An empty callback is accepted; the action keeps its own copy, as this module stores
        // none.
        Post([callback] { callback ? callback(true) : void(); });
        return;
    }
    m_State = SdkState::Initializing;
    // Our SDK's initialisation completes at once.
    m_Sdk.Initialize();
    if (m_Sdk.IsInitialized())
    {
        m_State = SdkState::Initialized;
        Debug::Log("Facebook init done");
    }
    else
    {
        // Going back to NotInit lets a later Init try again, whereas the Firebase module stays in
        // FailInit.
        m_State = SdkState::NotInit;
        Debug::LogError("Facebook init fail");
    }
    Debug::LogWarning("Facebook SDK Version: 1");
    // An empty ID also counts as blank, since all_of is true for an empty range; the unsigned char
    // keeps isspace within its valid arguments.
    bool blank = std::all_of(m_AppId.begin(), m_AppId.end(), [](unsigned char c) { return std::isspace(c); });
    Debug::LogWarning("Facebook AppID: " + (blank ? std::string("null") : m_AppId));
    bool ok = m_Sdk.IsInitialized();
    Post([callback, ok] { callback ? callback(ok) : void(); });
}

// ---- Firebase ----

std::string FirebaseAnalyticModule::FirebaseName(const std::string& eventName)
{
    // Spaces and hyphens are the two characters replaced: "level-up now" becomes "level_up_now".
    std::string name = eventName;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

void FirebaseAnalyticModule::PushEvent(const std::string& eventName, float value, const AnalyticParams& param)
{
    if (isDisable)
    {
        return;
    }
    if (!IsReady())
    {
        Debug::Log("Push Firebase Event Failed: " + eventName);
        m_ListCachedEvents.push_back({eventName, value, param});
        return;
    }
    // Checked after readiness, so an ignored name may sit in the queue and is dropped on replay.
    // The comparison uses the name before FirebaseName changes it.
    if (std::find(m_ListIgnoredEvent.begin(), m_ListIgnoredEvent.end(), eventName) !=
        m_ListIgnoredEvent.end())
    {
        return;
    }
    auto level = param.find("level");
    // An int32_t level takes the place of the passed value, so level 12 is sent as 12.0; a level
    // of another type leaves it alone.
    if (level != param.end() && std::holds_alternative<int32_t>(level->second))
    {
        value = static_cast<float>(std::get<int32_t>(level->second));
    }
    JsonValue params = JsonValue::object();
    // Written before the loop, so a parameter named value or currency overwrites the default.
    params["value"] = static_cast<double>(value);
    params["currency"] = "USD";
    for (const auto& entry : param)
    {
        const std::string& key = entry.first; // a plain name: lambdas cannot capture bindings everywhere
        std::visit(
            [&params, &key](const auto& v)
            {
                using T = std::decay_t<decltype(v)>;
                // Flags go out as the numbers 1 and 0 instead of JSON true and false.
                if constexpr (std::is_same_v<T, bool>)
                {
                    params[key] = v ? 1 : 0;
                }
                else if constexpr (std::is_same_v<T, float>)
                {
                    params[key] = static_cast<double>(v);
                }
                else
                {
                    params[key] = v;
                }
            },
            entry.second);
    }
    if (Debug::IsLogEnabled())
    {
        Debug::Log("Push Firebase Event: " + eventName + ", " + std::to_string(value));
    }
    m_Sdk.LogEvent(FirebaseName(eventName), value, std::move(params));
}

void FirebaseAnalyticModule::SetUserProperty(const std::string& name, const std::string& property)
{
    if (isDisable)
    {
        return;
    }
    if (IsReady())
    {
        m_Sdk.SetUserProperty(name, property);
    }
    else
    {
        // Keyed by name, so of several early values for one property the last is kept.
        m_CacheSetProperty[name] = property;
    }
}

void FirebaseAnalyticModule::PushCachedEvents()
{
    if (isDisable)
    {
        return;
    }
    if (!m_ListCachedEvents.empty())
    {
        Debug::Log("Push Firebase Cached Events: " + std::to_string(m_ListCachedEvents.size()));
        std::vector<AnalyticEventData> copy;
        // Swapping empties the member before the replay: if the SDK is still not ready, PushEvent
        // appends to the member again, and growing the list being walked would invalidate the
        // loop.
        copy.swap(m_ListCachedEvents);
        for (const AnalyticEventData& e : copy)
        {
            PushEvent(e.eventName, e.value, e.param);
        }
    }
    if (!m_CacheSetProperty.empty())
    {
        Debug::Log("Set Firebase Cached Property: " + std::to_string(m_CacheSetProperty.size()));
        std::map<std::string, std::string> copy;
        copy.swap(m_CacheSetProperty);
        for (const auto& [name, property] : copy)
        {
            SetUserProperty(name, property);
        }
    }
}

// ---- App events ----

void FBAnalyticEvent::PushEvent(const std::string& eventName, float value, const AnalyticParams& param)
{
    if (isDisable)
    {
        return;
    }
    if (!m_Sdk.IsInitialized())
    {
        Debug::Log("Push Facebook Event Failed: " + eventName);
        m_ListCachedEvents.push_back({eventName, value, param});
        return;
    }
    if (Debug::IsLogEnabled())
    {
        Debug::Log("Push Facebook Event: " + eventName + ", " + std::to_string(value));
    }
    m_Sdk.LogEvent(eventName, value, AnalyticParamsToJson(param));
}

void FBAnalyticEvent::PushCachedEvents()
{
    // Unlike the Firebase replay, this one checks the SDK first, so the events are not merely
    // queued again.
    if (isDisable || !m_Sdk.IsInitialized() || m_ListCachedEvents.empty())
    {
        return;
    }
    Debug::Log("Push Facebook CachedEvents: " + std::to_string(m_ListCachedEvents.size()));
    std::vector<AnalyticEventData> copy;
    copy.swap(m_ListCachedEvents);
    for (const AnalyticEventData& e : copy)
    {
        PushEvent(e.eventName, e.value, e.param);
    }
}

// ---- Attribution ----

AdjustAnalyticModule::AdjustAnalyticModule(AnalyticsSdk& sdk, const std::string& androidID,
                                           const std::string& iosID, const std::string& platform)
    : m_Sdk(sdk), m_AppToken(IsPlatformName(platform, "android") ? androidID : iosID)
{
    Debug::Log("Adjust AppID: " + (m_AppToken.empty() ? std::string("null") : m_AppToken));
    // Sandbox needs a stored value of exactly 1; a missing setting reads as 0 and means
    // production.
    m_IsSandbox = Engine::Settings::Store().GetInt(ADJUST_SANDBOX, 0) == 1;
    m_Sdk.Initialize();
    Debug::Log("Adjust Version:1");
}

void AdjustAnalyticModule::PushEvent(const std::string& eventName, float value, const AnalyticParams&)
{
    if (isDisable)
    {
        return;
    }
    auto token = DictEvent.find(eventName);
    // An event without a token is dropped here, not queued.
    if (token == DictEvent.end())
    {
        return;
    }
    JsonValue params = JsonValue::object();
    params["token"] = token->second;
    params["environment"] = m_IsSandbox ? "sandbox" : "production";
    std::string line = "Push Adjust Event:" + eventName + "__" + token->second;
    // Listed events carry value as revenue in USD; for the others it goes only into the LogEvent
    // argument.
    if (std::find(m_ListEventRev.begin(), m_ListEventRev.end(), eventName) != m_ListEventRev.end())
    {
        params["revenue"] = static_cast<double>(value);
        params["currency"] = "USD";
        line += "__Rev:" + std::to_string(value);
    }
    m_Sdk.LogEvent(eventName, value, std::move(params));
    Debug::Log(line);
}

// ---- Mock ----

void AnalyticEventMock::PushEvent(const std::string& eventName, float, const AnalyticParams& param)
{
    // Testing the switch first avoids building the JSON text when logging is off.
    if (Debug::IsLogEnabled())
    {
        Debug::Log("AnalyticMockEvent " + eventName + ": " + AnalyticParamsToJson(param).dump());
    }
}

void AnalyticEventMock::SetUserProperty(const std::string& name, const std::string& property)
{
    Debug::Log("AnalyticMock SetUserProperty: " + name + "; " + property);
}

} // namespace Korvel
