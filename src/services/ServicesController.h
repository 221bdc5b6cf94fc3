// The services controller: the one call through which the game reports analytics events and
// the interstitial policy at the end of a level.
//
// This is the part the play loop needs; the services bootstrap (SDK wiring, event counts,
// retention, milestones, the advert module) completes it. Until then the sinks are whatever
// was added with AddSink (a RecordingAnalyticSink in tests), and no advert module exists, so
// every interstitial request answers "not loaded" at the next frame and its close step runs.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "services/IAnalyticEvent.h"
#include "services/ReviewService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Korvel
{

namespace TrackingEvent
{
class AnalyticEvent;
}

class ServicesController : public BaseBehaviour_, public IController, public IEventUpdate
{
public:
    void LocateController() override { Controllers::Add<ServicesController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    // Pumps the main-thread dispatcher through which every service outcome arrives.
    void BehaviourUpdate(float deltaTime) override;

    // ---- Analytics ----
    void PushEvent(const TrackingEvent::AnalyticEvent& evt);
    void PushEvent(const std::string& eventName, float value, AnalyticParams param = {});
    void PushEvent(const std::string& eventName, const std::string& position, float value,
                   AnalyticParams param);
    void PushCachedEvents();
    void SetUserProperty(const std::string& name, const std::string& property);
    // Total advert revenue since install (the services record).
    float GetRevAllAd() const;

    // The sinks, in push order. Shared so tests keep a handle on their recorder.
    void AddSink(std::shared_ptr<IAnalyticEvent> sink) { m_Sinks.push_back(std::move(sink)); }
    const std::vector<std::shared_ptr<IAnalyticEvent>>& Sinks() const { return m_Sinks; }

    // ---- Interstitials ----
    // Real time since start of the last interstitial shown; -1 = never.
    float lastFullAdsTime = -1.0f;
    // Build without interstitials and rewarded adverts.
    bool isConfigNoAds = false;

    // Shows an interstitial if at least timeCondition seconds have passed since the last one;
    // otherwise (or with adverts off) calls closeCallback at once and returns false.
    bool ShowFullAdsWithTime(float timeCondition, std::function<void()> closeCallback,
                             std::function<void()> canShowCallback = {}, const std::string& position = "");
    // Shows an interstitial now; the outcome arrives at the next frame's pump.
    void ShowFullAds(std::function<void()> closeCallback, std::function<void()> canShowCallback,
                     std::function<void()> cantShowCallback, const std::string& position);

    // ---- Review prompt ----
    // The review service (set before the start step, which requests the review information).
    void SetReviewService(std::unique_ptr<IReviewService> service) { m_ReviewManager = std::move(service); }
    void Start() override { IE_GetPlayReviewInfo(); }
    // Asks for the review information; an error only logs.
    void IE_GetPlayReviewInfo();
    // Launches the review flow in a later frame when the review information is there; an error
    // only logs; without the information nothing is shown.
    void RateUs();
    bool HasReviewInfo() const { return m_PlayReviewInfo.has_value(); }

private:
    bool IsNoAds() const;
    void LaunchReview();

    std::unique_ptr<IReviewService> m_ReviewManager;
    std::optional<ReviewInfo> m_PlayReviewInfo;

    std::vector<std::shared_ptr<IAnalyticEvent>> m_Sinks;
};

} // namespace Korvel
