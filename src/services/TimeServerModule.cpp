/*
 * Asks a server for the time as Unix seconds and keeps the answer as a universal and a local
 * DateTime. Tick repeats the request at the interval given to RequestTimeAuto, while
 * RequestTimeNow starts one directly; both share the request flag and the time of the last
 * request. The answer is checked by ParseUnixSeconds and a range test before it is stored. The
 * check type decides whether the network is used at all and whether a failure is reported to the
 * callback.
 */
#include "services/TimeServerModule.h"

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/CappedGet.h"

#include <charconv>
#include <utility>

namespace Korvel
{

using Engine::Debug;

TimeServerModule::TimeServerModule(HttpSource http, IJsonService& json, RealTime realTime)
    : m_Http(std::move(http)), m_Json(json), m_RealTime(std::move(realTime))
{
    if (!m_RealTime)
    {
        m_RealTime = []
        {
            return Engine::Time::RealtimeSinceStartup();
        };
    }
}

void TimeServerModule::SetCheckType(int32_t checkType)
{
    // The number is not checked. A value that is neither AllOffline nor AllOnline makes requests
    // but reports success even when they fail.
    m_TimeCheckType = static_cast<TimeCheckType>(checkType);
}

void TimeServerModule::SetServerURL(const std::string& url)
{
    serverURL = url;
    Debug::Log("Set server url: " + url);
}

void TimeServerModule::RequestTimeAuto(float delayTime, std::function<void(bool)> callback)
{
    m_TimeDelayRequest = delayTime;
    m_AutoCallback = std::move(callback);
    m_IsAuto = true;
}

void TimeServerModule::Tick()
{
    if (!m_IsAuto)
    {
        return;
    }
    // The first tick after RequestTimeAuto asks at once if nothing was requested before. With a
    // delay of 60 and a last request at 100, the next one goes out from 160 on.
    if (!m_LastRequestTime || m_RealTime() - *m_LastRequestTime >= m_TimeDelayRequest)
    {
        RequestTimeNow(m_AutoCallback);
    }
}

void TimeServerModule::RequestTimeNow(std::function<void(bool)> callback)
{
    // A call during a running request is dropped together with its callback, which is not run.
    if (m_IsRequesting)
    {
        return;
    }
    const float started = m_RealTime();
    // Set before the outcome is known, so a failed request also waits the full delay, and a direct
    // request postpones the automatic one.
    m_LastRequestTime = started;
    // Until a new answer is accepted the getters fall back to DateTime::Now(), even if an earlier
    // request succeeded.
    m_IsHaveServerResult = false;
    if (m_TimeCheckType == TimeCheckType::AllOffline)
    {
        RaiseCallbacks(callback, true);
        return;
    }
    // The weak pointer expires with the module, so finish must test it before touching any member
    // through this.
    auto finish = [this, started, alive = std::weak_ptr<bool>(m_Alive),
                   callback = std::move(callback)](const Engine::HttpResponse& response)
    {
        if (alive.expired())
        {
            return; // the module has gone
        }
        m_IsRequesting = false;
        Debug::Log("time run:" + std::to_string(m_RealTime() - started));
        bool result = false;
        if (!response.Ok())
        {
            Debug::LogWarning("Error get time server: " + response.Failure());
        }
        else
        {
            Debug::Log("TimeServer: " + response.body);
            std::optional<int64_t> seconds = ParseUnixSeconds(response.body);
            if (seconds && (*seconds < MIN_UNIX_SECONDS || *seconds > MAX_UNIX_SECONDS))
            {
                seconds.reset(); // outside the calendar's years 1 to 9999
            }
            if (seconds)
            {
                // The range test comes first so that AddSeconds stays within the calendar; whole
                // seconds of that size are exact in a double.
                m_NowToLocal =
                    DateTime::FromUnixSeconds(0).AddSeconds(static_cast<double>(*seconds)).ToLocalTime();
                m_Now = m_NowToLocal.ToUniversalTime();
                Debug::Log("Time Server now:" + m_Now.ToString());
                Debug::Log("Time Server to Local now:" + m_NowToLocal.ToString());
                m_IsHaveServerResult = true;
                result = true;
            }
            else
            {
                Debug::LogWarning("error to long");
            }
        }
        RaiseCallbacks(callback, result);
    };
    CappedGet(m_Http, serverURL, MAX_BODY_BYTES, std::move(finish), [this] { m_IsRequesting = true; });
}

void TimeServerModule::RaiseCallbacks(const std::function<void(bool)>& callback, bool result) const
{
    if (callback)
    {
        // Only AllOnline passes a failure on: with result false it gives false, the other types
        // give true.
        callback(m_TimeCheckType != TimeCheckType::AllOnline || result);
    }
}

DateTime TimeServerModule::GetTimeNowToLocal() const
{
    return m_IsHaveServerResult ? m_NowToLocal : DateTime::Now();
}

DateTime TimeServerModule::GetTimeNow() const
{
    return m_IsHaveServerResult ? m_Now : DateTime::Now();
}

std::optional<int64_t> TimeServerModule::ParseUnixSeconds(std::string_view body)
{
    auto isSpace = [](char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!body.empty() && isSpace(body.front()))
    {
        body.remove_prefix(1);
    }
    while (!body.empty() && isSpace(body.back()))
    {
        body.remove_suffix(1);
    }
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading plus, nor a minus for an
    // unsigned type. The digit test that follows rejects a second sign, as in "--5".
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
    {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty() || body.front() < '0' || body.front() > '9')
    {
        return std::nullopt;
    }
    // Read as unsigned so that the most negative value still fits.
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    // Trailing text fails too: "12a" stops at the "a" before the end of the body.
    if (error != std::errc() || end != body.data() + body.size())
    {
        return std::nullopt;
    }
    constexpr uint64_t MAX_POSITIVE = static_cast<uint64_t>(INT64_MAX);
    // The negative range reaches one further: 9223372036854775808 is accepted only with a minus.
    if (magnitude > MAX_POSITIVE + (negative ? 1u : 0u))
    {
        return std::nullopt;
    }
    if (negative)
    {
        // That one magnitude has no positive int64_t to negate, so INT64_MIN is returned directly.
        return magnitude == MAX_POSITIVE + 1u ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    return static_cast<int64_t>(magnitude);
}

} // namespace Korvel
