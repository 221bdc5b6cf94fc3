// Our analytics SDKs. Each sink hands its SDK what it sends; the SDK turns every call into one
// record for the outbox, which keeps it on disk and sends it to the collector. An SDK without an
// outbox drops what it gets (tests of the sinks alone read the records through a recorder).
#pragma once

#include "data/IJsonService.h"
#include "services/tracking/AnalyticParams.h"

#include <functional>
#include <string>

namespace Korvel
{

// One thing an SDK sends: an event or a user property.
struct AnalyticsRecord
{
    std::string sdk;  // "firebase", "facebook" or "attribution"
    std::string kind; // "event" or "property"
    std::string name;
    double value = 0.0;
    JsonValue params = JsonValue::object();
};

// Where the SDKs put their records; the outbox is the real one.
class IAnalyticsOutbox
{
public:
    virtual ~IAnalyticsOutbox() = default;
    // Called on the main thread; must not wait on the disk or the network.
    virtual void Add(AnalyticsRecord record) = 0;
};

// A parameter map as JSON, each member by its type (a flag stays a flag).
JsonValue AnalyticParamsToJson(const AnalyticParams& params);

class AnalyticsSdk
{
public:
    AnalyticsSdk(std::string name, IAnalyticsOutbox* outbox) : m_Name(std::move(name)), m_Outbox(outbox) {}

    const std::string& Name() const { return m_Name; }
    bool IsInitialized() const { return m_Initialized; }
    // Our SDKs need nothing from the device: initialising succeeds at once.
    void Initialize() { m_Initialized = true; }
    void SetOutbox(IAnalyticsOutbox* outbox) { m_Outbox = outbox; }

    void LogEvent(const std::string& name, double value, JsonValue params);
    void SetUserProperty(const std::string& name, const std::string& value);
    // The purchase event of the ad attribution: its amount as the value, with the currency.
    void LogPurchase(double amount, const std::string& currency);

    static constexpr const char* PURCHASE_EVENT = "purchase";

private:
    std::string m_Name;
    IAnalyticsOutbox* m_Outbox;
    bool m_Initialized = false;
};

} // namespace Korvel
