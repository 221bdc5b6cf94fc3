/*
 * Reads a reminder schedule from JSON and hands it to a notification wrapper when the game pauses.
 * The behaviour's Init must run first, since RegisterNotification does nothing until then; after
 * that it cancels what was scheduled and schedules the entries afresh. The base wrapper just logs
 * and holds the test delay set from the cheat menu. The desktop wrapper calls the base methods
 * first, then takes one of two paths fixed in its constructor: systemd user timers that run
 * notify-send, or a JSON list in the settings store, which the next Init reads back before
 * clearing it.
 */
#include "modules/NotificationBehaviour.h"

#include "engine/Log.h"
#include "engine/Process.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "modules/CheatCode.h"
#include "modules/ModuleController.h"
#include "tools/ConfigError.h"
#include "tools/ConfigFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace KorvelModules_
{

using Korvel::ConfigError;
using Korvel::Engine::Debug;
using Json = nlohmann::json;

// ---- Schedule asset ----

std::shared_ptr<NotificationData> NotificationData::LoadFile(const std::string& path)
{
    return Parse(Korvel::ReadConfigFile(path), path);
}

// Fills a fresh object and returns it once the whole text has passed, so a caller never holds a
// half-read schedule. Empty arrays are accepted for both lists.
std::shared_ptr<NotificationData> NotificationData::Parse(const std::string& text, const std::string& file)
{
    const Json root = Korvel::ParseConfigObject(text, file);
    auto data = std::make_shared<NotificationData>();
    const Json& messages = Korvel::ConfigMember(root, "listMgs", file, "listMgs");
    if (!messages.is_array())
    {
        throw ConfigError(file, "listMgs", "must be an array of texts");
    }
    for (size_t i = 0; i < messages.size(); ++i)
    {
        if (!messages[i].is_string())
        {
            throw ConfigError(file, "listMgs[" + std::to_string(i) + "]",
                              "must be a text, found " + messages[i].dump());
        }
        data->listMgs.push_back(messages[i].get<std::string>());
    }
    const Json& entries = Korvel::ConfigMember(root, "listInfo", file, "listInfo");
    if (!entries.is_array())
    {
        throw ConfigError(file, "listInfo", "must be an array of entries");
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Names the entry in errors: a bad time in the third one is reported as listInfo[2].time.
        const std::string where = "listInfo[" + std::to_string(i) + "]";
        const Json& entry = entries[i];
        if (!entry.is_object())
        {
            throw ConfigError(file, where, "must be an object");
        }
        NotificationInfo info;
        const Json& message = Korvel::ConfigMember(entry, "message", file, where + ".message");
        const Json& time = Korvel::ConfigMember(entry, "time", file, where + ".time");
        const Json& type = Korvel::ConfigMember(entry, "timeType", file, where + ".timeType");
        if (!message.is_string())
        {
            throw ConfigError(file, where + ".message", "must be a text, found " + message.dump());
        }
        // The type is tested first because get<double> on a JSON text would throw the library's
        // own exception instead of a ConfigError.
        if (!time.is_number() || time.get<double>() < 0.0)
        {
            throw ConfigError(file, where + ".time", "must be a number of 0 or more, found " + time.dump());
        }
        if (!type.is_number_integer())
        {
            throw ConfigError(file, where + ".timeType",
                              "must be 0 (seconds), 1 (hours) or 2 (days), found " + type.dump());
        }
        info.message = message.get<std::string>();
        info.time = time.get<float>();
        // Integers other than 0, 1 and 2 pass as well: a 7 is kept as it is and reaches the
        // default branch of GetTimeSpan, which counts it as days.
        info.timeType = static_cast<NotificationTimeType>(type.get<int32_t>());
        data->listInfo.push_back(info);
    }
    return data;
}

std::string NotificationData::RandomMessage() const
{
    // Tested before the draw, as an empty pool has no index to pick.
    if (listMgs.empty())
    {
        return "";
    }
    return listMgs[static_cast<size_t>(Korvel::Engine::Random::Range(0, static_cast<int>(listMgs.size())))];
}

// The factors are applied in double: 1.5 hours give 5400 seconds and 2 days give 172800. An id
// past the end makes at() throw std::out_of_range.
double NotificationData::GetTimeSpan(size_t id) const
{
    const NotificationInfo& info = listInfo.at(id);
    switch (info.timeType)
    {
    case NotificationTimeType::Second:
        return info.time;
    case NotificationTimeType::Hour:
        return static_cast<double>(info.time) * 3600.0;
    default:
        return static_cast<double>(info.time) * 86400.0;
    }
}

// The random text is drawn anew at each call, so asking twice for an entry without a message can
// give two different texts.
std::string NotificationData::GetMessage(size_t id) const
{
    const NotificationInfo& info = listInfo.at(id);
    return info.message.empty() ? RandomMessage() : info.message;
}

// ---- Base wrapper ----

void BaseNotification::Init()
{
    Debug::LogWarning("Notification: Init");
    if (CheatCode* menu = ModuleController::cheatCode.Get())
    {
        // The button just stores the delay. Nothing is scheduled until the next
        // RegisterNotification reads it, and 0 leaves the test notification out.
        menu->AddCheatCodeButtonWithInput("Send Test Notification",
                                          [this](CheatCodeParam& param)
                                          { m_CheatCodeShowNotificationTime = ParseInputInt(param, 0); },
                                          {InputParam{"Second", "10"}});
    }
}

void BaseNotification::CancelAllNotification()
{
    Debug::LogWarning("Notification: CancelAllNotification");
}

void BaseNotification::ScheduleNotification(const std::string&, const std::string&, double)
{
    Debug::LogWarning("Notification: ScheduleNotification");
}

void BaseNotification::RequestAuthorization()
{
    Debug::LogWarning("Notification: RequestAuthorization");
}

// ---- Desktop wrapper ----

namespace
{
bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
    {
        return false;
    }
    std::string folders = path;
    size_t start = 0;
    // With "/usr/bin:/bin" start goes 0, 9, 14; 14 is past the length of 13 and ends the loop.
    while (start <= folders.size())
    {
        size_t end = folders.find(':', start);
        end = end == std::string::npos ? folders.size() : end;
        const std::string file = folders.substr(start, end - start) + "/" + program;
        // An empty folder between two colons is skipped; it would otherwise be looked up as "/"
        // plus the program, in the root folder.
        if (end > start && ::access(file.c_str(), X_OK) == 0)
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}
} // namespace

bool DesktopNotification::LookForServiceManager()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // The null test guards the std::string built from runtime, and the error_code overload makes
    // an unreadable path count as absent instead of throwing. Both programs are needed:
    // systemd-run schedules and systemctl cancels.
    return runtime && std::filesystem::exists(std::string(runtime) + "/systemd/private", error) &&
           OnPath("systemd-run") && OnPath("systemctl");
}

// Empty arguments select the real launcher, detection and system clock. The optional is tested for
// presence, not for its value, so an explicit false is kept and skips the detection.
DesktopNotification::DesktopNotification(Launcher launch, std::optional<bool> hasServiceManager,
                                         std::function<int64_t()> unixNow)
    : m_Launch(launch ? std::move(launch) : Launcher(Korvel::Engine::RunProgram)),
      m_HasServiceManager(hasServiceManager ? *hasServiceManager : LookForServiceManager()),
      m_UnixNow(unixNow ? std::move(unixNow)
                        : [] {
                              return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                              std::chrono::system_clock::now().time_since_epoch())
                                                              .count());
                          })
{
}

// A failure ends as a warning, so one reminder that cannot be scheduled does not stop the next.
// argv must not be empty, as its front names the program in the log.
void DesktopNotification::Run(const std::vector<std::string>& argv)
{
    std::string error;
    if (!m_Launch(argv, error))
    {
        Debug::LogWarning("Notification: " + argv.front() + " failed: " + error);
    }
}

void DesktopNotification::Init()
{
    BaseNotification::Init();
    if (!m_HasServiceManager)
    {
        Debug::LogWarning("Notification: no user service manager; reminders are kept until the next start");
        m_DueWhileClosed.clear();
        const int64_t now = m_UnixNow();
        // Must run before the cancel below, which overwrites the kept list with an empty one. With
        // now at 1000, an entry at 1000 or earlier counts as due; one at 1001 is dropped
        // unreported.
        for (const Stored& s : StoredSchedule())
        {
            if (s.fireUnixSeconds <= now)
            {
                Debug::Log("Notification while the game was closed: " + s.title + ": " + s.message);
                m_DueWhileClosed.push_back(s);
            }
        }
    }
    // Clears what the previous run scheduled, since the game is open again.
    CancelAllNotification();
    // The channel: on a desktop every notification goes out with the same normal urgency.
    m_ChannelName = GameName + " Notification Channel";
    Debug::Log(std::string("Notification: channel ") + NOTIFICATION_CHANNEL_ID + " \"" + m_ChannelName +
               "\" (Generic Notification Channel, importance 4)");
}

void DesktopNotification::CancelAllNotification()
{
    BaseNotification::CancelAllNotification();
    if (m_HasServiceManager)
    {
        // No shell expands the asterisk; systemctl matches the pattern itself against the loaded
        // units.
        Run({"systemctl", "--user", "stop", std::string(UNIT_PREFIX) + "*.timer"});
        return;
    }
    Store({});
}

void DesktopNotification::ScheduleNotification(const std::string& title, const std::string& message,
                                               double seconds)
{
    BaseNotification::ScheduleNotification(title, message, seconds);
    // At least one second, rounded to whole ones: 0 and negative delays become 1, and 90.6 becomes
    // 91.
    const auto delay = static_cast<int64_t>(std::llround(std::max(seconds, 1.0)));
    if (m_HasServiceManager)
    {
        // Unique across runs: the start time and a count.
        const std::string unit =
            UNIT_PREFIX + std::to_string(m_UnixNow()) + "-" + std::to_string(++m_Scheduled);
        // AccuracySec narrows systemd's default window of a minute, in which the timer could fire
        // late. The collect option unloads the unit even after a failure. Title and message are
        // arguments of their own, so spaces in them need no quoting.
        Run({"systemd-run", "--user", "--collect", "--quiet", "--unit=" + unit,
             "--on-active=" + std::to_string(delay) + "s", "--timer-property=AccuracySec=1s", "notify-send",
             "--app-name=" + GameName, "--urgency=normal", title, message});
        return;
    }
    // Reads, extends and saves the whole list at each call, so a schedule of three entries is
    // written three times after the cancel.
    std::vector<Stored> schedule = StoredSchedule();
    schedule.push_back({m_UnixNow() + delay, title, message});
    Store(schedule);
}

std::vector<DesktopNotification::Stored> DesktopNotification::StoredSchedule() const
{
    std::vector<Stored> schedule;
    const std::string text = Korvel::Engine::Settings::Store().GetString(SCHEDULE_KEY, "[]");
    // Parsing without exceptions gives a discarded value for malformed text. That is not an array
    // either, so the check below covers both cases.
    const Json list = Json::parse(text, nullptr, false);
    if (!list.is_array())
    {
        Debug::LogWarning(std::string("Notification: the kept schedule (") + SCHEDULE_KEY +
                          ") is not a list; dropped");
        return schedule;
    }
    for (const Json& entry : list)
    {
        // The object test comes first because value() throws on other types. A missing key yields
        // null and fails its type test, so a damaged entry is skipped and the others are kept.
        if (entry.is_object() && entry.value("at", Json()).is_number_integer() &&
            entry.value("title", Json()).is_string() && entry.value("message", Json()).is_string())
        {
            schedule.push_back({entry["at"].get<int64_t>(), entry["title"].get<std::string>(),
                                entry["message"].get<std::string>()});
        }
    }
    return schedule;
}

// The keys written here must match those StoredSchedule reads, or its checks would skip the
// entries.
void DesktopNotification::Store(const std::vector<Stored>& schedule)
{
    Json list = Json::array();
    for (const Stored& s : schedule)
    {
        list.push_back({{"at", s.fireUnixSeconds}, {"title", s.title}, {"message", s.message}});
    }
    auto& store = Korvel::Engine::Settings::Store();
    store.SetString(SCHEDULE_KEY, list.dump());
    store.Save();
}

// ---- Behaviour ----

BaseNotification& NotificationBehaviour::Notification()
{
    // Created on first use, so a wrapper has to be installed before Init: one set later would not
    // have had its own Init run, though m_IsInit is already true.
    if (!m_Notification)
    {
        m_Notification = std::make_unique<BaseNotification>();
    }
    return *m_Notification;
}

NotificationData* NotificationBehaviour::Data()
{
    if (!m_DataTried)
    {
        // Set before the load, so a failed read is logged once and not repeated at each pause. A
        // dataPath changed after this point has no effect.
        m_DataTried = true;
        try
        {
            m_Data = NotificationData::LoadFile(dataPath);
        }
        catch (const ConfigError& e)
        {
            Debug::LogError(std::string("Notification: no schedule: ") + e.what());
        }
    }
    return m_Data.get();
}

void NotificationBehaviour::Init()
{
    Notification().Init();
    m_IsInit = true;
}

void NotificationBehaviour::OnApplicationPause(bool paused)
{
    if (paused)
    {
        RegisterNotification();
    }
}

void NotificationBehaviour::RegisterNotification()
{
    NotificationData* data = Data();
    // Returns before the cancel: without data or Init, reminders already scheduled stay as they
    // are.
    if (!data || !m_IsInit)
    {
        return;
    }
    BaseNotification& notification = Notification();
    // Cancelling first keeps a pause followed by a quit from scheduling the same reminders twice.
    notification.CancelAllNotification();
    if (notification.CheatCodeShowNotificationTime() != 0)
    {
        // The test notification takes its text from the pool and comes on top of the regular
        // entries. Its delay stays set, so it is scheduled again at each later registration.
        notification.ScheduleNotification(BaseNotification::GameName, data->RandomMessage(),
                                          notification.CheatCodeShowNotificationTime());
    }
    for (size_t id = 0; id < data->listInfo.size(); ++id)
    {
        notification.ScheduleNotification(BaseNotification::GameName, data->GetMessage(id),
                                          data->GetTimeSpan(id));
    }
}

} // namespace KorvelModules_
