// The analytics push: every event goes to each sink in order, with the count of the event, the
// retention days, the cumulative advert revenue, its position and the event's custom parameters.
#pragma once

#include "services/IAnalyticEvent.h"
#include "services/ServiceModules.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel
{

class ServicesController;

class AnalyticsPush
{
public:
    explicit AnalyticsPush(ServicesController& services) : m_Services(services) {}

    // Where the events' counts are kept (the plain store).
    void SetCountStore(IDataService* data) { m_EventCount = EventCountModule(data); }
    // Sends the event to every sink that is on (the cached events first).
    void Push(const std::string& eventName, const std::string& position, float value, AnalyticParams param);
    void PushCachedEvents();
    void SetUserProperty(const std::string& name, const std::string& property);
    int GetEventCount(const std::string& eventName) const { return m_EventCount.GetCount(eventName); }

    // Sinks, in push order. Shared so tests keep a handle on their recorder.
    void AddSink(std::shared_ptr<IAnalyticEvent> sink) { m_Sinks.push_back(std::move(sink)); }
    void InsertSinks(size_t at, std::initializer_list<std::shared_ptr<IAnalyticEvent>> sinks)
    {
        m_Sinks.insert(m_Sinks.begin() + static_cast<std::ptrdiff_t>(at), sinks);
    }
    void InitSinks();
    const std::vector<std::shared_ptr<IAnalyticEvent>>& Sinks() const { return m_Sinks; }

private:
    ServicesController& m_Services;
    EventCountModule m_EventCount;
    std::vector<std::shared_ptr<IAnalyticEvent>> m_Sinks;
};

} // namespace Korvel
