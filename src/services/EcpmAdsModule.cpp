/*
 * Chooses between a default advert service and a list of eCPM services, separately for each
 * format. Formats not switched on with SetUseEcpm go straight to the default. For the others, Load
 * runs a routine that tries the list in order, while Show picks the loaded service with the
 * highest eCPM. The routine reads the default service's state but does not load it. The default
 * and every list entry must be non-null.
 */
#include "services/EcpmAdsModule.h"

#include "engine/Log.h"

namespace Korvel
{

using Engine::Debug;

EcpmAdsModule::EcpmAdsModule(Engine::Component& runner, std::shared_ptr<IAdsService> defaultAds,
                             std::vector<std::shared_ptr<IAdsService>> listEcpmAds)
    : m_Runner(runner), m_DefaultAds(std::move(defaultAds)), m_ListEcpmAds(std::move(listEcpmAds))
{
}

bool EcpmAdsModule::UsesEcpm(AdsEnum adsType) const
{
    auto it = m_IsUseEcpm.find(adsType);
    return it != m_IsUseEcpm.end() && it->second;
}

void EcpmAdsModule::Load(AdsEnum adsType, AdsCallback loadCallback)
{
    if (!UsesEcpm(adsType))
    {
        m_DefaultAds->Load(adsType, std::move(loadCallback));
        return;
    }
    // One handle serves all formats, so a new load stops whichever run is still in progress.
    if (m_LoadStep)
    {
        m_Runner.StopRoutine(m_LoadStep);
    }
    m_LoadStep = m_Runner.StartRoutine(LoadSteps(adsType));
}

Engine::Routine EcpmAdsModule::LoadSteps(AdsEnum adsType)
{
    const std::string format = AdsEnumName(adsType);
    for (size_t i = 0; i < m_ListEcpmAds.size(); ++i)
    {
        IAdsService& entry = *m_ListEcpmAds[i];
        if (entry.GetInfo(adsType).empty())
        {
            continue;
        }
        // The list runs from high to low, so a better default makes further steps pointless. With
        // the default loaded at 7 and entries at 10 and 5, the 10 is tried first and the run stops
        // at the 5.
        if (m_DefaultAds->IsLoaded(adsType) && m_DefaultAds->GetEcpm(adsType) > entry.GetEcpm(adsType))
        {
            Debug::Log(format + " Already Loaded default ads better ecpm: " +
                       std::to_string(m_DefaultAds->GetEcpm(adsType)));
            co_return;
        }
        // Includes entry i itself, so one that is already loaded is not loaded again.
        for (size_t j = 0; j <= i; ++j)
        {
            IAdsService& earlier = *m_ListEcpmAds[j];
            if (!earlier.GetInfo(adsType).empty() && earlier.IsLoaded(adsType))
            {
                Debug::Log(format + " Already Loaded ads ecpm: " + std::to_string(earlier.GetEcpm(adsType)));
                co_return;
            }
        }
        Debug::Log(format + " Load ads ecpm:" + std::to_string(entry.GetEcpm(adsType)));
        entry.Load(adsType, nullptr);
        co_await Engine::WaitRealSeconds{LOAD_STEP_SECONDS};
    }
}

void EcpmAdsModule::Show(AdsEnum adsType, AdsCallback showCallback)
{
    if (!UsesEcpm(adsType))
    {
        m_DefaultAds->Show(adsType, std::move(showCallback));
        return;
    }
    IAdsService* choice = m_DefaultAds.get();
    // The comparison below has to start from a loaded service: an unloaded default at 8 would
    // otherwise beat a loaded entry at 5. If nothing is loaded, the default still receives the
    // call and its callback.
    if (!choice->IsLoaded(adsType))
    {
        for (const auto& entry : m_ListEcpmAds)
        {
            if (entry->IsLoaded(adsType))
            {
                choice = entry.get();
                break;
            }
        }
    }
    for (const auto& entry : m_ListEcpmAds)
    {
        if (entry->IsLoaded(adsType) && entry->GetEcpm(adsType) > choice->GetEcpm(adsType))
        {
            choice = entry.get();
        }
    }
    Debug::Log(std::string(AdsEnumName(adsType)) +
               " Show Best Ecpm: " + std::to_string(choice->GetEcpm(adsType)));
    choice->Show(adsType, std::move(showCallback));
}

bool EcpmAdsModule::IsLoaded(AdsEnum adsType)
{
    if (UsesEcpm(adsType))
    {
        for (const auto& entry : m_ListEcpmAds)
        {
            if (entry->IsLoaded(adsType))
            {
                return true;
            }
        }
    }
    return m_DefaultAds->IsLoaded(adsType);
}

void EcpmAdsModule::SetOnClick(AdsEnum adsType, std::function<void()> clickCallback)
{
    if (UsesEcpm(adsType))
    {
        for (const auto& entry : m_ListEcpmAds)
        {
            entry->SetOnClick(adsType, clickCallback);
        }
    }
    // Moved only here, after the list entries have taken their copies.
    m_DefaultAds->SetOnClick(adsType, std::move(clickCallback));
}

void EcpmAdsModule::Hide(AdsEnum adsType)
{
    if (UsesEcpm(adsType))
    {
        // Which service was shown is not recorded, so all of them are told to hide.
        for (const auto& entry : m_ListEcpmAds)
        {
            entry->Hide(adsType);
        }
    }
    m_DefaultAds->Hide(adsType);
}

} // namespace Korvel
