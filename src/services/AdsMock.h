// The advert service of development builds and tests: loads answer DONE or FAIL as set, shows
// always grant, and every outcome arrives through the main-thread dispatcher.
#pragma once

#include "services/AdsTypes.h"

namespace Korvel
{

namespace Engine
{
class MainThreadDispatcher;
}

class AdsMock final : public IAdsService
{
public:
    AdsMock(bool isTestLoaded, Engine::MainThreadDispatcher* dispatcher)
        : m_IsTestLoaded(isTestLoaded), m_Dispatcher(dispatcher)
    {
    }

    std::string GetInfo(AdsEnum) override { return "AdsMock"; }
    bool IsAcceptGDPR() override { return true; }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;
    void Show(AdsEnum adsType, AdsCallback showCallback) override;
    void SetOnClick(AdsEnum, std::function<void()>) override {}
    bool IsLoaded(AdsEnum) override { return m_IsTestLoaded; }
    void Hide(AdsEnum) override {}
    double GetEcpm(AdsEnum) override { return 0.0; }
    float GetBannerHeight() override;

private:
    void Post(AdsCallback callback, const AdsEventArgs& outcome);

    bool m_IsTestLoaded;
    Engine::MainThreadDispatcher* m_Dispatcher;
};

} // namespace Korvel
