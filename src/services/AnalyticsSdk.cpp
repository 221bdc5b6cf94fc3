/*
 * Turns each SDK call into one record for the outbox, or drops it when none is set; a purchase
 * goes through LogEvent and follows the same path.
 */
#include "services/AnalyticsSdk.h"

namespace Korvel
{

JsonValue AnalyticParamsToJson(const AnalyticParams& params)
{
    JsonValue out = JsonValue::object();
    for (const auto& entry : params)
    {
        const std::string& key = entry.first; // a plain name: lambdas cannot capture bindings everywhere
        std::visit([&out, &key](const auto& v) { out[key] = v; }, entry.second);
    }
    return out;
}

void AnalyticsSdk::LogEvent(const std::string& name, double value, JsonValue params)
{
    if (m_Outbox)
    {
        m_Outbox->Add({m_Name, "event", name, value, std::move(params)});
    }
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value)
{
    if (m_Outbox)
    {
        JsonValue params = JsonValue::object();
        // A property has no number of its own: its text travels in the params under "value", and
        // the record's numeric value stays 0.0.
        params["value"] = value;
        m_Outbox->Add({m_Name, "property", name, 0.0, std::move(params)});
    }
}

void AnalyticsSdk::LogPurchase(double amount, const std::string& currency)
{
    JsonValue params = JsonValue::object();
    params["currency"] = currency;
    LogEvent(PURCHASE_EVENT, amount, std::move(params));
}

} // namespace Korvel
