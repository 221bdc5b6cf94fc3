// An analytics sink that keeps every push and user property, in order, so a test sees exactly
// what the game reported with its parameters. It sends nothing anywhere.
#pragma once

#include "services/IAnalyticEvent.h"

#include <string>
#include <vector>

namespace Korvel::Testing
{

class RecordingAnalyticSink final : public IAnalyticEvent
{
public:
    struct Push
    {
        std::string eventName;
        float value = 0.0f;
        AnalyticParams param;
    };
    struct Property
    {
        std::string name;
        std::string property;
    };

    bool disabled = false;
    std::vector<Push> pushes;
    std::vector<Property> properties;

    void Init() override {}
    void PushCachedEvents() override {}
    void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) override
    {
        if (!disabled)
        {
            pushes.push_back({eventName, value, param});
        }
    }
    void SetUserProperty(const std::string& name, const std::string& property) override
    {
        if (!disabled)
        {
            properties.push_back({name, property});
        }
    }
    bool IsDisable() const override { return disabled; }

    void Clear()
    {
        pushes.clear();
        properties.clear();
    }
    // Names of the pushes, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& p : pushes)
        {
            names.push_back(p.eventName);
        }
        return names;
    }
    // The last push of a name, if any.
    const Push* Last(const std::string& eventName) const
    {
        for (auto it = pushes.rbegin(); it != pushes.rend(); ++it)
        {
            if (it->eventName == eventName)
            {
                return &*it;
            }
        }
        return nullptr;
    }
};

} // namespace Korvel::Testing
