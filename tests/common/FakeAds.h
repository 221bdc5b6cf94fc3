// An advert service that keeps every request so a test answers it when it likes: loads and
// shows are recorded with their callbacks; IsLoaded answers per format as set.
#pragma once

#include "services/AdsTypes.h"

#include <map>
#include <vector>

namespace Korvel::Testing
{

class FakeAds final : public IAdsService
{
public:
    struct Request
    {
        AdsEnum type;
        AdsCallback callback;
    };
    std::map<AdsEnum, bool> loaded;
    std::vector<Request> loads;
    std::vector<Request> shows;
    std::vector<AdsEnum> hides;
    std::string info = "FakeAds";
    double ecpm = 0.0;
    float bannerHeight = 150.0f;

    std::string GetInfo(AdsEnum) override { return info; }
    bool IsAcceptGDPR() override { return true; }
    void Load(AdsEnum type, AdsCallback cb) override { loads.push_back({type, std::move(cb)}); }
    void Show(AdsEnum type, AdsCallback cb) override { shows.push_back({type, std::move(cb)}); }
    void SetOnClick(AdsEnum, std::function<void()>) override {}
    bool IsLoaded(AdsEnum type) override { return loaded[type]; }
    void Hide(AdsEnum type) override { hides.push_back(type); }
    double GetEcpm(AdsEnum) override { return ecpm; }
    float GetBannerHeight() override { return bannerHeight; }

    size_t Count(const std::vector<Request>& list, AdsEnum type) const
    {
        size_t n = 0;
        for (const auto& r : list)
        {
            n += r.type == type ? 1u : 0u;
        }
        return n;
    }
    // Answers the last show of the type.
    void AnswerShow(AdsEnum type, const AdsEventArgs& outcome)
    {
        for (auto it = shows.rbegin(); it != shows.rend(); ++it)
        {
            if (it->type == type && it->callback)
            {
                AdsCallback cb = std::move(it->callback);
                it->callback = nullptr;
                cb(outcome);
                return;
            }
        }
    }
};

} // namespace Korvel::Testing
