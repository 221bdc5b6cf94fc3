// The time server: asks the game's time endpoint for the UTC time (a bare decimal number of Unix
// seconds), keeps the last answer as a snapshot in UTC and in local time, and falls back to the
// device clock. The check type decides whether the network is used at all and whether a failed
// fetch counts as success.
//
// One request runs at a time, through the engine's HTTP client; its result arrives on the main
// thread from the dispatcher the services controller pumps. The automatic refresh is driven by
// Tick(), which the services controller calls once a frame.
#pragma once

#include "tools/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Korvel
{

namespace Engine
{
class HttpClient;
}
class IJsonService;

// How the time server checks the time; stored as its number.
enum class TimeCheckType : int32_t
{
    AllOffline = 0, // never ask; always report success and use the device clock
    AllOnline = 1,  // ask; report success only when the server answered with a number
    Mix = 2,        // ask; always report success, the device clock standing in on failure
};

class ITimeServer
{
public:
    virtual ~ITimeServer() = default;
    virtual void SetCheckType(int32_t checkType) = 0;
    virtual void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) = 0;
    virtual void RequestTimeNow(std::function<void(bool)> callback) = 0;
    virtual bool IsHaveTimeNow() const = 0;
    virtual DateTime GetTimeNowToLocal() const = 0;
    virtual DateTime GetTimeNow() const = 0;
    virtual void SetServerURL(const std::string& url) = 0;
};

class TimeServerModule final : public ITimeServer
{
public:
    static constexpr const char* REQUEST_URL = "http://time.lumenlink.example/helper/get_time_utc";
    // An answer is a dozen digits; anything much bigger is not one.
    static constexpr size_t MAX_BODY_BYTES = 4096;
    // The calendar's range, 0001-01-01 to 9999-12-31, in Unix seconds.
    static constexpr int64_t MIN_UNIX_SECONDS = -62'135'596'800;
    static constexpr int64_t MAX_UNIX_SECONDS = 253'402'300'799;

    // Real seconds since start-up; the engine's clock unless a test gives its own.
    using RealTime = std::function<float()>;
    // Where the HTTP client comes from, asked at each request (so none is made while nothing
    // is asked); the client must outlive the module. No client: requests fail as connection errors.
    using HttpSource = std::function<Engine::HttpClient*()>;
    TimeServerModule(HttpSource http, IJsonService& json, RealTime realTime = {});

    void SetCheckType(int32_t checkType) override;
    void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) override;
    void RequestTimeNow(std::function<void(bool)> callback) override;
    bool IsHaveTimeNow() const override { return m_IsHaveServerResult; }
    DateTime GetTimeNowToLocal() const override;
    DateTime GetTimeNow() const override;
    void SetServerURL(const std::string& url) override;
    void RaiseCallbacks(const std::function<void(bool)>& callback, bool result) const;

    // One frame of the automatic refresh: requests when none was ever made or when the delay
    // has passed since the last one started.
    void Tick();

    bool IsRequesting() const { return m_IsRequesting; }

    // A whole decimal number, white space around it and a leading sign allowed; nothing else.
    static std::optional<int64_t> ParseUnixSeconds(std::string_view body);

private:
    std::string serverURL = REQUEST_URL;
    HttpSource m_Http;
    [[maybe_unused]] IJsonService& m_Json;
    RealTime m_RealTime;

    bool m_IsHaveServerResult = false;
    DateTime m_NowToLocal;
    DateTime m_Now;
    bool m_IsRequesting = false;
    // Answers that arrive after the module has gone find this expired.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    // Real time of the last request's start; empty = never.
    std::optional<float> m_LastRequestTime;
    float m_TimeDelayRequest = 0.0f;
    std::function<void(bool)> m_AutoCallback;
    bool m_IsAuto = false;
    TimeCheckType m_TimeCheckType = TimeCheckType::AllOffline;
};

} // namespace Korvel
