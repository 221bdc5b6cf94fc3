// Local reminder notifications of the module package: the schedule asset, the platform wrapper
// and the behaviour that replaces the whole schedule each time the game pauses or quits.
//
// The desktop wrapper delivers through the user's service manager: each notification is a
// transient user timer (unit names of our own prefix, so cancelling stops exactly ours) that runs
// notify-send with the title and text, so it appears after the game has quit. Without a user
// service manager it keeps the schedule in the settings store instead, and the next start lists
// what fell due while the game was closed.
#pragma once

#include "frame/BaseBehaviour_.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace KorvelModules_
{

enum class NotificationTimeType : int32_t
{
    Second = 0,
    Hour = 1,
    Day = 2,
};

struct NotificationInfo
{
    std::string message;
    float time = 0.0f;
    NotificationTimeType timeType = NotificationTimeType::Second;
};

// The schedule and the message pool, read from content/config/NotificationData.json.
class NotificationData
{
public:
    static constexpr const char* FILE_NAME = "NotificationData.json";

    std::vector<std::string> listMgs;
    std::vector<NotificationInfo> listInfo;

    // A missing file or field, or a field of the wrong type, throws ConfigError naming the file
    // and the field.
    static std::shared_ptr<NotificationData> LoadFile(const std::string& path);
    static std::shared_ptr<NotificationData> Parse(const std::string& text, const std::string& file);

    // A uniformly random message of the pool (empty when the pool is).
    std::string RandomMessage() const;
    // The entry's delay in seconds: its time in seconds, hours or days (any other type: days).
    double GetTimeSpan(size_t id) const;
    // The entry's own message, or a random one when it has none.
    std::string GetMessage(size_t id) const;
};

class BaseNotification
{
public:
    static constexpr const char* NOTIFICATION_CHANNEL_ID = "notification_channel";
    // The title of every notification.
    static inline std::string GameName = "Lumen Link";

    virtual ~BaseNotification() = default;
    virtual void Init();
    virtual void CancelAllNotification();
    virtual void ScheduleNotification(const std::string& title, const std::string& message, double seconds);
    virtual void RequestAuthorization();

    // Seconds of the developer menu's test notification; 0 = none.
    int CheatCodeShowNotificationTime() const { return m_CheatCodeShowNotificationTime; }
    // What the developer menu's "Send Test Notification" (input "Second") calls.
    void SetCheatCodeShowNotificationTime(int seconds) { m_CheatCodeShowNotificationTime = seconds; }

private:
    int m_CheatCodeShowNotificationTime = 0;
};

class DesktopNotification final : public BaseNotification
{
public:
    static constexpr const char* UNIT_PREFIX = "lumenlink-reminder-";
    static constexpr const char* SCHEDULE_KEY = "Notification.Schedule";

    // Starts a program from an argument vector (never through a shell) and waits for it; false
    // with the reason when it could not start or failed.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
    // One notification kept in the settings store when no service manager delivers it.
    struct Stored
    {
        int64_t fireUnixSeconds = 0;
        std::string title;
        std::string message;
    };

    // Without a launcher, programs start with posix_spawnp; without an answer, the user service
    // manager is looked for (its private socket under XDG_RUNTIME_DIR, and systemd-run on PATH).
    explicit DesktopNotification(Launcher launch = {}, std::optional<bool> hasServiceManager = {},
                                 std::function<int64_t()> unixNow = {});

    void Init() override;
    void CancelAllNotification() override;
    void ScheduleNotification(const std::string& title, const std::string& message, double seconds) override;

    // The notifications that fell due while the game was closed, found by the last Init (kept
    // only without a service manager).
    const std::vector<Stored>& DueWhileClosed() const { return m_DueWhileClosed; }
    // The kept schedule (without a service manager).
    std::vector<Stored> StoredSchedule() const;

    static bool LookForServiceManager();

private:
    void Run(const std::vector<std::string>& argv);
    void Store(const std::vector<Stored>& schedule);

    Launcher m_Launch;
    bool m_HasServiceManager;
    std::function<int64_t()> m_UnixNow;
    std::string m_ChannelName;
    int m_Scheduled = 0;
    std::vector<Stored> m_DueWhileClosed;
};

class NotificationBehaviour : public Korvel::BaseBehaviour_
{
public:
    // Where the schedule asset is read from on first use (the content folder's copy unless set).
    std::string dataPath;

    void Init();
    // Replaces the whole schedule: cancels every notification, then schedules the developer
    // menu's test one (when set) and one per entry of the schedule.
    void RegisterNotification();
    bool IsInit() const { return m_IsInit; }

    // The wrapper: the one installed (the program installs the desktop one for a window), else
    // the base one, which only logs, so that tests and headless runs never touch the desktop.
    BaseNotification& Notification();
    void SetNotification(std::unique_ptr<BaseNotification> notification)
    {
        m_Notification = std::move(notification);
    }
    // The schedule, read on first use; null when it could not be read (the error is logged).
    NotificationData* Data();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override { RegisterNotification(); }

private:
    bool m_IsInit = false;
    bool m_DataTried = false;
    std::shared_ptr<NotificationData> m_Data;
    std::unique_ptr<BaseNotification> m_Notification;
};

} // namespace KorvelModules_
