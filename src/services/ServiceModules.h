// The small service interfaces the services controller wires at start-up and the mocks that
// stand in for them where no outside service exists on a desktop: SDK set-up, time server,
// location, leaderboard, scores, login and receipt checks, and the retention counters. The
// time server comes with its own module; until then these fill the slots.
#pragma once

#include "data/IDataService.h"
#include "services/IAnalyticEvent.h"

#include <functional>
#include <string>

namespace Korvel
{

enum class SdkState : int32_t
{
    NotInit = 0,
    Initializing = 1,
    Initialized = 2,
    FailInit = 3,
};

class ISetUpSdkService
{
public:
    virtual ~ISetUpSdkService() = default;
    virtual void Init(std::function<void(bool)> callback) = 0;
    virtual SdkState GetState() const = 0;
    virtual bool IsReady() const = 0;
};

// No SDK: initialisation fails at once.
class SetUpSdkMock final : public ISetUpSdkService
{
public:
    void Init(std::function<void(bool)> callback) override
    {
        if (callback)
        {
            callback(false);
        }
    }
    SdkState GetState() const override { return SdkState::FailInit; }
    bool IsReady() const override { return false; }
};

class ITimeServer
{
public:
    virtual ~ITimeServer() = default;
    virtual void SetCheckType(int32_t checkType) = 0;
    virtual void RequestTimeAuto(float delayTime, std::function<void(bool)> callback) = 0;
    virtual void RequestTimeNow(std::function<void(bool)> callback) = 0;
    virtual bool IsHaveTimeNow() const = 0;
    virtual void SetServerURL(const std::string& url) = 0;
};

// Never answers: the retention counters stay at their start values.
class TimeServerMock final : public ITimeServer
{
public:
    int32_t checkType = 0;
    std::string serverUrl;
    void SetCheckType(int32_t type) override { checkType = type; }
    void RequestTimeAuto(float, std::function<void(bool)>) override {}
    void RequestTimeNow(std::function<void(bool)>) override {}
    bool IsHaveTimeNow() const override { return false; }
    void SetServerURL(const std::string& url) override { serverUrl = url; }
};

class IUserLocation
{
public:
    virtual ~IUserLocation() = default;
    virtual bool IsHasInfo() const = 0;
    virtual std::string GetCountryCode() const = 0;
    virtual bool IsRegionGDPR() const = 0;
};

class UserLocationMock final : public IUserLocation
{
public:
    bool IsHasInfo() const override { return false; }
    std::string GetCountryCode() const override { return ""; }
    bool IsRegionGDPR() const override { return false; }
};

// Nothing in the game calls these four; they exist with their mocks only.
class ILeaderBoardService
{
public:
    virtual ~ILeaderBoardService() = default;
};
class LeaderBoardMock final : public ILeaderBoardService
{
};
class IScoreService
{
public:
    virtual ~IScoreService() = default;
};
// Scores kept over the secure store and the leaderboard mock.
class ScoreModule final : public IScoreService
{
public:
    ScoreModule(IDataService& store, ILeaderBoardService& board) : m_Store(store), m_Board(board) {}

private:
    [[maybe_unused]] IDataService& m_Store;
    [[maybe_unused]] ILeaderBoardService& m_Board;
};
class ILoginService
{
public:
    virtual ~ILoginService() = default;
};
class LoginMock final : public ILoginService
{
};
class IReceiptVerifyService
{
public:
    virtual ~IReceiptVerifyService() = default;
};
class ReceiptVerifyMock final : public IReceiptVerifyService
{
};

// The days-played counters every event carries as "Dx" and "Dy". The time-server module keeps
// them; until it is installed both stay at their start value 1.
class IRetention
{
public:
    virtual ~IRetention() = default;
    virtual int GetCountDate() const = 0;
    virtual int GetCountDay() const = 0;
};

class RetentionMock final : public IRetention
{
public:
    int GetCountDate() const override { return 1; }
    int GetCountDay() const override { return 1; }
};

// Per-event counters in the plain store ("EventCount." + name).
class EventCountModule
{
public:
    static constexpr const char* COUNT_PREFIX = "EventCount.";
    explicit EventCountModule(IDataService* data = nullptr) : m_Data(data) {}

    static std::string GetSaveKey(const std::string& eventID) { return COUNT_PREFIX + eventID; }
    int GetCount(const std::string& eventID) const
    {
        return m_Data ? m_Data->GetInt(GetSaveKey(eventID), 0) : 0;
    }
    int IncreaseCount(const std::string& eventID)
    {
        int count = GetCount(eventID) + 1;
        if (m_Data)
        {
            m_Data->SetInt(GetSaveKey(eventID), count);
        }
        return count;
    }
    void ResetCount(const std::string& eventID)
    {
        if (m_Data)
        {
            m_Data->SetInt(GetSaveKey(eventID), 0);
        }
    }

private:
    IDataService* m_Data;
};

} // namespace Korvel
