// The services bootstrap: makes every service module (stores, time server, location, retention,
// the analytics SDKs and their sinks, the A/B tests, the advert service) and wires them in the
// order the start-up needs. The services controller owns it and hands the modules out.
#pragma once

#include "services/ABTest.h"
#include "services/AdSdk.h"
#include "services/AdjustAnalyticEventConfig.h"
#include "services/AdsTypes.h"
#include "services/AnalyticsSdk.h"
#include "services/RetentionModule.h"
#include "services/ServiceData.h"
#include "services/ServiceModules.h"
#include "services/TimeModule.h"
#include "services/TimeServerModule.h"
#include "services/UserLocationIP.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvel
{

class ServicesController;
class AnalyticsPush;
class JsonSerializerModule;
class FirebaseAnalyticModule;
class AdjustAnalyticModule;

class ServicesBootstrap
{
public:
    ServicesBootstrap(ServicesController& services, AnalyticsPush& analytics);
    ~ServicesBootstrap();
    ServicesBootstrap(const ServicesBootstrap&) = delete;
    ServicesBootstrap& operator=(const ServicesBootstrap&) = delete;

    // The stores, the JSON module, location, time server, retention, the event counts, the
    // services record (loaded) and the milestones.
    void BindModules();
    // The SDK set-ups, the sinks, the A/B tests' draws and the advert service.
    void InitServices();
    // The advert SDK outside development mode: the one set, else the desktop advert network.
    std::shared_ptr<IAdSdk> AdSdk();
    // The remote switch of the Firebase sink.
    void SetPushCustomEventFirebase();

    bool isNewInstall = true;
    std::string userIdfa;
    std::unique_ptr<JsonSerializerModule> json;
    std::unique_ptr<IDataService> dataNormal;
    std::unique_ptr<IDataService> dataSecure;
    IDataService* dataRemote = nullptr;
    std::unique_ptr<IAnalyticABTestService> abTest;
    std::shared_ptr<ServiceData> serviceData;
    std::unique_ptr<ITimeServer> timeServer;
    std::unique_ptr<IUserLocation> location;
    std::unique_ptr<RetentionModule> retention;
    TimeModule timeModule;
    std::unique_ptr<ISetUpSdkService> setUpFacebook;
    std::unique_ptr<ISetUpSdkService> setUpFirebase;
    std::unique_ptr<ILeaderBoardService> leaderBoard;
    std::unique_ptr<IScoreService> score;
    std::unique_ptr<ILoginService> login;
    std::unique_ptr<IReceiptVerifyService> receiptVerify;
    std::shared_ptr<IAdsService> ads;
    // The attribution sink, which runs only with the player's consent.
    std::shared_ptr<AdjustAnalyticModule> attribution;
    float bannerHeight = 0.0f;

    // The attribution sink and the Facebook set-up, then the advert service.
    void InitSDKAfterATT();
    // The advert service: the mock in development mode, else the one set or the network module.
    void InitAdsAfterGDPR();
    void RequestUserIdfa();

    // The Facebook SDK our sink writes through (the purchase event goes out through it).
    AnalyticsSdk& FacebookSdk() { return m_FacebookSdk; }

private:
    void InstallAdvertModule();
    // The report of a draw: the test's event with the variant's version, and "AB_Version".
    void ReportAbDraw(const ABTestConfig& test, const std::string& variant);
    // The event table's game events whose running-platform entry has flag == wanted.
    std::vector<std::string> EventTableNames(bool AdjustAnalyticEventConfig::PlatformParam::*flag,
                                             bool wanted) const;

    ServicesController& m_Services;
    AnalyticsPush& m_Analytics;
    AnalyticsSdk m_FacebookSdk{"facebook", nullptr};
    AnalyticsSdk m_FirebaseSdk{"firebase", nullptr};
    AnalyticsSdk m_AdjustSdk{"attribution", nullptr};
    std::shared_ptr<FirebaseAnalyticModule> m_FirebaseAnalytic;
    size_t m_SdkSinkCount = 0;
};

} // namespace Korvel
