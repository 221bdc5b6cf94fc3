/*
 * Enriches each event and fans it out to the analytics sinks, flushing what they cached first. A
 * disabled sink is skipped for events, cached events and user properties, but is still
 * initialised. The event's count goes up even when no sink is on.
 */
#include "services/AnalyticsPush.h"

#include "services/ServicesController.h"

namespace Korvel
{

void AnalyticsPush::Push(const std::string& eventName, const std::string& position, float value,
                         AnalyticParams param)
{
    PushCachedEvents();
    ServiceData& data = *m_Services.Data();
    param["count"] = static_cast<int32_t>(m_EventCount.IncreaseCount(eventName));
    param["Dx"] = static_cast<int32_t>(m_Services.Retention()->GetCountDate());
    param["Dy"] = static_cast<int32_t>(m_Services.Retention()->GetCountDay());
    param["cumulative_revenue"] = data.revTotalAd;
    if (!position.empty())
    {
        param["position"] = position;
    }
    // The custom parameters come from a function called at each push, so they hold the values of
    // that moment. They are written last and replace a built-in key of the same name, such as
    // "count".
    auto custom = data.dictCustomParams.find(eventName);
    if (custom != data.dictCustomParams.end() && custom->second)
    {
        for (auto& [key, v] : custom->second())
        {
            param[key] = v;
        }
    }
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushEvent(eventName, value, param);
        }
    }
}

void AnalyticsPush::PushCachedEvents()
{
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushCachedEvents();
        }
    }
}

void AnalyticsPush::SetUserProperty(const std::string& name, const std::string& property)
{
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->SetUserProperty(name, property);
        }
    }
}

void AnalyticsPush::InitSinks()
{
    for (const auto& sink : m_Sinks)
    {
        sink->Init();
    }
}

} // namespace Korvel
