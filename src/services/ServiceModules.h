// The small service interfaces the services controller wires at start-up and the mocks that
// stand in for them where no outside service exists on a desktop: SDK set-up, leaderboard,
// scores, login and receipt checks, and the analytics mock. The time server, the location and
// the retention counters have their own modules (TimeServerModule.h, UserLocationIP.h,
// RetentionModule.h).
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
    // API kept for its callers.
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
