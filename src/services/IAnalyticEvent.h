// One analytics sink. A disabled sink ignores everything.
#pragma once

#include "services/tracking/AnalyticParams.h"

#include <string>

namespace Korvel
{

class IAnalyticEvent
{
public:
    virtual ~IAnalyticEvent() = default;
    virtual void Init() = 0;
    virtual void PushCachedEvents() = 0;
    virtual void PushEvent(const std::string& eventName, float value, const AnalyticParams& param) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& property) = 0;
    virtual bool IsDisable() const = 0;
};

} // namespace Korvel
