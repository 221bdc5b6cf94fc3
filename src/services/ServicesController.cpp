#include "services/ServicesController.h"

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/ServiceData.h"
#include "services/tracking/TrackingEvents.h"

namespace Korvel
{

void ServicesController::BehaviourUpdate(float /*deltaTime*/)
{
    if (Engine::App* app = Engine::App::Current())
    {
        app->Dispatcher().Pump();
    }
}

void ServicesController::PushEvent(const TrackingEvent::AnalyticEvent& evt)
{
    PushEvent(evt.Name(), "", evt.GetValue(), evt.GetParams());
}

void ServicesController::PushEvent(const std::string& eventName, float value, AnalyticParams param)
{
    PushEvent(eventName, "", value, std::move(param));
}

void ServicesController::PushEvent(const std::string& eventName, const std::string& position, float value,
                                   AnalyticParams param)
{
    PushCachedEvents();
    if (!position.empty())
    {
        param["position"] = position;
    }
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushEvent(eventName, value, param);
        }
    }
}

void ServicesController::PushCachedEvents()
{
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->PushCachedEvents();
        }
    }
}

void ServicesController::SetUserProperty(const std::string& name, const std::string& property)
{
    for (const auto& sink : m_Sinks)
    {
        if (sink && !sink->IsDisable())
        {
            sink->SetUserProperty(name, property);
        }
    }
}

float ServicesController::GetRevAllAd() const
{
    const ServiceData* data = Pool::Get<ServiceData>();
    return data ? data->revTotalAd : 0.0f;
}

bool ServicesController::IsNoAds() const
{
    const ServiceData* data = Pool::Get<ServiceData>();
    return isConfigNoAds || (data && data->isNoAds);
}

bool ServicesController::ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                                             std::function<void()> canShowCallback,
                                             const std::string& position)
{
    if (IsNoAds())
    {
        if (closeCallback)
        {
            closeCallback();
        }
        return false;
    }
    if (lastFullAdsTime < 0.0f || timeCondition <= Engine::Time::RealtimeSinceStartup() - lastFullAdsTime)
    {
        ShowFullAds(std::move(closeCallback), std::move(canShowCallback), {}, position);
        return true;
    }
    if (closeCallback)
    {
        closeCallback();
    }
    return false;
}

void ServicesController::ShowFullAds(std::function<void()> closeCallback,
                                     std::function<void()> /*canShowCallback*/,
                                     std::function<void()> cantShowCallback, const std::string& /*position*/)
{
    if (IsNoAds())
    {
        Engine::Debug::Log("show full ads");
        if (closeCallback)
        {
            closeCallback();
        }
        return;
    }
    // No advert module is wired yet: the request fails as "not loaded", delivered on the main
    // thread at the next pump like every advert outcome.
    Engine::App* app = Engine::App::Current();
    auto outcome = [close = std::move(closeCallback), cantShow = std::move(cantShowCallback)]()
    {
        if (cantShow)
        {
            cantShow();
        }
        if (close)
        {
            close();
        }
    };
    if (app)
    {
        app->Dispatcher().Post(std::move(outcome));
    }
    else
    {
        outcome();
    }
}

// ---- Review prompt ----------------------------------------------------------------------------

void ServicesController::IE_GetPlayReviewInfo()
{
    if (!m_ReviewManager || m_PlayReviewInfo)
    {
        return;
    }
    Engine::Ref<ServicesController> self(this);
    m_ReviewManager->RequestReviewInfo(
        [self](std::optional<ReviewInfo> info, ReviewErrorCode error)
        {
            ServicesController* services = self.Get();
            if (!services)
            {
                return;
            }
            if (error != ReviewErrorCode::NO_ERROR_CODE)
            {
                Engine::Debug::Log(std::string("request review info error: ") + ReviewErrorName(error));
                return;
            }
            services->m_PlayReviewInfo = std::move(info);
        });
}

void ServicesController::RateUs()
{
    Engine::Debug::LogWarning("rate us");
    Invoke(0.0f, [this] { LaunchReview(); });
}

void ServicesController::LaunchReview()
{
    if (!m_ReviewManager || !m_PlayReviewInfo)
    {
        return;
    }
    m_ReviewManager->LaunchReviewFlow(*m_PlayReviewInfo,
                                      [](ReviewErrorCode error)
                                      {
                                          if (error != ReviewErrorCode::NO_ERROR_CODE)
                                          {
                                              Engine::Debug::LogWarning(std::string("launch review error: ") +
                                                                        ReviewErrorName(error));
                                          }
                                      });
}

} // namespace Korvel
