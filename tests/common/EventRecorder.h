// A listener that records the named events it hears, with their payloads, in order. Put it
// under the hub before the scene loads and the hub collects it.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/EventParam.h"

#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Testing
{

class EventRecorder : public BaseBehaviour_, public IEventListener
{
public:
    struct Entry
    {
        std::string name;
        EventParam param;
    };
    std::vector<Entry> heard;

    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override
    {
        heard.push_back({std::string(gameEvent), param});
    }
    int Count(std::string_view name) const
    {
        int n = 0;
        for (const Entry& e : heard)
        {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
};

} // namespace Korvel::Testing
