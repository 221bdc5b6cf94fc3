// The waterfall advert service: one format spread over several advert services ordered by
// eCPM floor, highest first, loaded one after another (2.5 s of real time apart) until one is
// loaded, and shown through the best loaded one. Formats without eCPM use go to the default
// service. The services' bootstrap does not create it; it is the family's waterfall for a
// configuration with several floors.
#pragma once

#include "engine/Component.h"
#include "services/AdsTypes.h"

#include <map>
#include <memory>
#include <vector>

namespace Korvel
{

class EcpmAdsModule final : public IAdsService
{
public:
    static constexpr float LOAD_STEP_SECONDS = 2.5f;

    // runner: the component whose routines carry the load steps.
    EcpmAdsModule(Engine::Component& runner, std::shared_ptr<IAdsService> defaultAds,
                  std::vector<std::shared_ptr<IAdsService>> listEcpmAds);

    void SetUseEcpm(AdsEnum adsType, bool isUseEcpm) { m_IsUseEcpm[adsType] = isUseEcpm; }

    std::string GetInfo(AdsEnum adsType) override { return m_DefaultAds->GetInfo(adsType); }
    bool IsAcceptGDPR() override { return m_DefaultAds->IsAcceptGDPR(); }
    void Load(AdsEnum adsType, AdsCallback loadCallback) override;
    void Show(AdsEnum adsType, AdsCallback showCallback) override;
    void SetOnClick(AdsEnum adsType, std::function<void()> clickCallback) override;
    bool IsLoaded(AdsEnum adsType) override;
    void Hide(AdsEnum adsType) override;
    double GetEcpm(AdsEnum adsType) override { return m_DefaultAds->GetEcpm(adsType); }
    float GetBannerHeight() override { return m_DefaultAds->GetBannerHeight(); }

private:
    bool UsesEcpm(AdsEnum adsType) const;
    Engine::Routine LoadSteps(AdsEnum adsType);

    Engine::Component& m_Runner;
    std::shared_ptr<IAdsService> m_DefaultAds;
    std::vector<std::shared_ptr<IAdsService>> m_ListEcpmAds;
    std::map<AdsEnum, bool> m_IsUseEcpm;
    Engine::RoutineHandle m_LoadStep;
};

} // namespace Korvel
