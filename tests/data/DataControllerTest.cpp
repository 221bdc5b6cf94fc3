// The data controller: loading at creation, save requests carried out once at the end of the
// frame, saves on pause and quit, the debug reset, play times and the services' save.
#include "DataFixture.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"
#include "frame/EventList.h"
#include "frame/Game.h"

#include <stdexcept>

namespace Korvel::Testing
{
namespace
{

using Engine::LogType;

// Raises an event from its Update, i.e. in the middle of a frame.
class MidFrameRaiser : public Engine::Component
{
public:
    int remaining = 0;
    std::string_view name = EventList::SAVE_DATA;
    void Update() override
    {
        for (; remaining > 0; --remaining)
        {
            EventController::RaiseEvent(name);
        }
    }
};

// Records the names of the events it hears.
class Listener : public BaseBehaviour_, public IEventListener
{
public:
    std::vector<std::string> heard;
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam) override { heard.emplace_back(gameEvent); }
};

// Notes the pause calls the hub delivers to it (it sits after the data controller).
class PauseProbe : public Listener, public IEventPauseApp
{
public:
    void BehaviourPauseApp(bool isPause) override { heard.emplace_back(isPause ? "Pause" : "Resume"); }
};

// A stand-in for the services controller's side of the seam.
class FakeServices : public IServicesStorage
{
public:
    explicit FakeServices(IJsonService& json) : secure(json) {}
    IDataService* DataSecure() override
    {
        ++secureRequests;
        return &secure;
    }
    void SaveData() override
    {
        ++saves;
        secure.Save();
    }
    SecureSettingsStoreModule secure;
    int secureRequests = 0;
    int saves = 0;
};

// Passes everything to an in-memory store, but cannot commit (a full disk).
class FailingCommitStore final : public Engine::ISettingsStore
{
public:
    explicit FailingCommitStore(Engine::ISettingsStore& inner) : m_Inner(inner) {}
    void SetInt(const std::string& key, int value) override { m_Inner.SetInt(key, value); }
    int GetInt(const std::string& key, int defaultValue) const override
    {
        return m_Inner.GetInt(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override { m_Inner.SetFloat(key, value); }
    float GetFloat(const std::string& key, float defaultValue) const override
    {
        return m_Inner.GetFloat(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        m_Inner.SetString(key, value);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const override
    {
        return m_Inner.GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return m_Inner.HasKey(key); }
    void DeleteKey(const std::string& key) override { m_Inner.DeleteKey(key); }
    void DeleteAll() override { m_Inner.DeleteAll(); }
    void Save() override { throw std::runtime_error("database or disk is full"); }

private:
    Engine::ISettingsStore& m_Inner;
};

class DataControllerTest : public DataTest
{
protected:
    std::shared_ptr<PlayerSecret> Stored()
    {
        JsonSerializerModule json;
        return SecureSettingsStoreModule(json).GetObject<PlayerSecret>("PlayerData", nullptr);
    }
};

TEST_F(DataControllerTest, FirstRunMakesAFreshRecord)
{
    Engine::Application::SetVersion("2.5.0");
    DataController* data = LoadScene();
    PlayerSecret* p = data->LoadedRecord();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, Pool::Get<PlayerSecret>());
    EXPECT_EQ(Controllers::Get<DataController>(), data);
    EXPECT_EQ(p->session, 1);
    EXPECT_TRUE(p->IsFirstTime());
    EXPECT_EQ(p->level, 1);
    for (auto list :
         {p->listTileUnlocked, p->listLaserGunUnlocked, p->listLightBulbUnlocked, p->listThemeUnlocked})
    {
        EXPECT_EQ(list, std::vector<int32_t>({0}));
    }
    EXPECT_EQ(p->tileSelected + p->laserGunSelected + p->lightBulbSelected + p->themeSelected, 0);
    EXPECT_EQ(p->lastVersion, "2.5.0");
    EXPECT_TRUE(Logged(LogType::Log, "Application.version 2.5.0"));
    EXPECT_EQ(m_Store.SaveCount(), 0); // loading writes nothing
    Engine::Application::SetVersion("0.1.0");
}

TEST_F(DataControllerTest, ProgressSurvivesARestartAndSessionsAreCounted)
{
    PlayerSecret* p = LoadScene()->LoadedRecord();
    p->gold = 250;
    p->UnlockTile(3);
    Restart(); // quit saves

    PlayerSecret* again = LoadScene()->LoadedRecord();
    EXPECT_EQ(again->session, 2);
    EXPECT_FALSE(again->IsFirstTime());
    EXPECT_EQ(again->gold, 250);
    EXPECT_EQ(again->listTileUnlocked, std::vector<int32_t>({0, 3}));
    EXPECT_EQ(again->tileSelected, 3);
}

TEST_F(DataControllerTest, SaveRequestsAreCarriedOutOnceAtTheEndOfTheFrame)
{
    DataController* data = LoadScene();
    auto* raiser = data->GetNode().CreateChild("Raiser")->AddComponent<MidFrameRaiser>();
    Step();
    ASSERT_EQ(m_Store.SaveCount(), 0);

    raiser->remaining = 2; // two requests inside one frame
    data->LoadedRecord()->gold = 9;
    Step();
    EXPECT_EQ(m_Store.SaveCount(), 1);
    EXPECT_FALSE(data->IsNeedSaveData());
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->gold, 9);
    Step();
    EXPECT_EQ(m_Store.SaveCount(), 1); // nothing more without a request

    // A request between frames is carried out at the end of the next one.
    EventController::RaiseEvent(EventList::SAVE_DATA);
    EventController::RaiseEvent(EventList::SAVE_DATA);
    EXPECT_TRUE(data->IsNeedSaveData());
    EXPECT_EQ(m_Store.SaveCount(), 1);
    Step();
    EXPECT_EQ(m_Store.SaveCount(), 2);

    // The rating flag asks for a save itself.
    data->LoadedRecord()->SetShownRate(true);
    Step();
    EXPECT_EQ(m_Store.SaveCount(), 3);
    EXPECT_TRUE(Stored()->wasShownRate);
}

TEST_F(DataControllerTest, PauseWritesResumeDoesNotQuitWrites)
{
    DataController* data = LoadScene();
    Step();
    data->LoadedRecord()->gold = 31;
    m_App->Pause(true);
    EXPECT_EQ(m_Store.SaveCount(), 1);
    EXPECT_EQ(Stored()->gold, 31);
    m_App->Pause(false);
    EXPECT_EQ(m_Store.SaveCount(), 1);
    m_App->Quit();
    EXPECT_EQ(m_Store.SaveCount(), 2);
}

TEST_F(DataControllerTest, AnAlteredEntryGivesAFreshRecordWithAWarning)
{
    PlayerSecret* p = LoadScene()->LoadedRecord();
    p->gold = 5000;
    p->level = 80;
    Restart();
    std::string key = SecuritySettingsStore::StoredKey("PlayerData");
    std::string stored = m_Store.GetString(key, "");
    ASSERT_FALSE(stored.empty());

    // `record`: the deciphered text of a record that does not read; empty when the entry itself
    // does not decipher.
    struct Case
    {
        const char* what;
        std::string text;
        std::string record;
    };
    std::string altered = stored;
    altered[10] = altered[10] == 'Q' ? 'R' : 'Q';
    auto sealed = [](const std::string& record)
    {
        return SecuritySettingsStore::Encrypt(record + SecuritySettingsStore::MakeHash(record));
    };
    const std::vector<Case> cases = {
        {"altered", altered, ""},
        {"not Base64", "%%%", ""},
        {"JSON that does not parse", sealed(R"({"gold":5000,)"), R"({"gold":5000,)"},
        {"JSON of the wrong shape", sealed("[5000]"), "[5000]"},
        {"JSON null", sealed("null"), "null"},
    };
    const std::string backupKey = SecuritySettingsStore::StoredKey("PlayerData.unreadable");
    for (const Case& c : cases)
    {
        m_Store.SetString(key, c.text);
        m_Store.DeleteKey(backupKey);
        m_Log.clear();
        PlayerSecret* fresh = LoadScene()->LoadedRecord();
        EXPECT_EQ(fresh->session, 1) << c.what;
        EXPECT_EQ(fresh->gold, 0) << c.what;
        EXPECT_EQ(fresh->level, 1) << c.what;
        EXPECT_TRUE(Logged(LogType::Warning, "\"PlayerData\"")) << c.what;
        EXPECT_TRUE(Logged(LogType::Warning, "kept under \"PlayerData.unreadable\"")) << c.what;
        EXPECT_FALSE(LogMentions("5000")) << c.what; // no deciphered value in the log
        ExpectNoSecretLogged();

        // The save writes the fresh record over the entry; what was there survives beside it.
        m_App->Quit();
        ASSERT_TRUE(Stored()) << c.what;
        EXPECT_EQ(Stored()->session, 1) << c.what;
        if (c.record.empty())
        {
            EXPECT_EQ(m_Store.GetString(backupKey, ""), c.text) << c.what;
        }
        else
        {
            EXPECT_EQ(SecuritySettingsStore::GetString("PlayerData.unreadable"), c.record) << c.what;
        }
        m_App.reset();
        EventController::ResetStatics();
        m_App = std::make_unique<Engine::App>(&m_Clock);
    }

    // The cheat menu's reset (an empty text) is no damage: a fresh record, nothing reported.
    m_Store.SetString(key, "");
    m_Log.clear();
    EXPECT_EQ(LoadScene()->LoadedRecord()->session, 1);
    EXPECT_FALSE(Logged(LogType::Warning, "PlayerData"));
}

TEST_F(DataControllerTest, DebugResetDropsSaveRequests)
{
    // Held here as well, so that the record stays alive once the A/B test below replaces it.
    auto loaded = std::make_shared<Game>();
    m_BeforeLoad = [&](Engine::Node&, DataController&)
    {
        Pool::Set<Game>(loaded);
    };
    DataController* data = LoadScene();
    loaded->isDebugReset = true;
    EventController::RaiseEvent(EventList::SAVE_DATA);
    Step();
    EXPECT_FALSE(data->IsNeedSaveData()); // consumed
    m_App->Pause(true);
    m_App->Quit();
    EXPECT_EQ(m_Store.SaveCount(), 0);
    EXPECT_FALSE(Stored());

    // A Game record applied by an A/B test is the one consulted from then on: the loaded one
    // still has its debug reset set, the applied one does not.
    auto applied = std::make_shared<Game>();
    Pool::Set<Game>(applied);
    EventController::RaiseEvent(EventList::GamePlay::APPLY_AB_TEST);
    data->SaveData();
    EXPECT_EQ(m_Store.SaveCount(), 1);
}

TEST_F(DataControllerTest, PlayTimesFollowTheSaves)
{
    const int64_t t1 = DateTime::FromDate(2025, 3, 1, 10).ticks;
    const int64_t t2 = DateTime::FromDate(2025, 3, 2, 9).ticks;
    const int64_t earlier = DateTime::FromDate(2025, 2, 1).ticks;
    int64_t now = t1;
    DateTime::SetNowOverride([&now] { return now; });
    DataController* data = LoadScene();
    PlayerSecret* p = data->LoadedRecord();

    data->SaveData();
    EXPECT_EQ(p->lastTickPlayTime, 0);
    EXPECT_EQ(p->startTickPlayTime, t1);
    now = t2;
    data->SaveData();
    EXPECT_EQ(p->lastTickPlayTime, t1);
    EXPECT_EQ(p->startTickPlayTime, t2);
    EXPECT_EQ(p->GetLastPlayDateTime().ticks, t1);
    now = earlier; // the clock went back: neither time moves back
    data->SaveData();
    EXPECT_EQ(p->lastTickPlayTime, t2);
    EXPECT_EQ(p->startTickPlayTime, t2);
    EXPECT_EQ(Stored()->startTickPlayTime, t2);
}

TEST_F(DataControllerTest, StartRaisesNoneAndConfigsAreRegistered)
{
    struct TestGameConfig
    {
        int marker = 0;
    };
    auto config = std::make_shared<TestGameConfig>();
    Listener* listener = nullptr;
    m_BeforeLoad = [&](Engine::Node& hub, DataController& data)
    {
        listener = hub.CreateChild("Listener")->AddComponent<Listener>();
        data.SetGameConfig<TestGameConfig>(config);
    };
    LoadScene();
    EXPECT_EQ(Pool::Get<TestGameConfig>(), config.get());
    EXPECT_TRUE(listener->heard.empty());
    Step();
    EXPECT_EQ(listener->heard, std::vector<std::string>({"NONE"}));
}

TEST_F(DataControllerTest, TheServicesControllerProvidesTheStoreAndTheSave)
{
    JsonSerializerModule json;
    FakeServices services(json);
    IServicesStorage::SetLocator([&services]() -> IServicesStorage* { return &services; });
    DataController* data = LoadScene();
    EXPECT_GE(services.secureRequests, 1);

    data->LoadedRecord()->gold = 12;
    EventController::RaiseEvent(EventList::SAVE_DATA);
    Step();
    EXPECT_EQ(services.saves, 1);
    EXPECT_EQ(m_Store.SaveCount(), 1); // committed once, by the services' save
    EXPECT_EQ(Stored()->gold, 12);
    m_App->Pause(true);
    EXPECT_EQ(services.saves, 2);
}

TEST_F(DataControllerTest, AFailedCommitIsReportedAndTheOtherControllersStillPause)
{
    FailingCommitStore failing(m_Store);
    Engine::Settings::SetStore(&failing);
    PauseProbe* after = nullptr;
    m_BeforeLoad = [&](Engine::Node& hub, DataController&)
    {
        after = hub.CreateChild("After")->AddComponent<PauseProbe>();
    };
    LoadScene();
    Step();
    m_App->Pause(true);
    EXPECT_TRUE(Logged(LogType::Error, "could not be saved: database or disk is full"));
    ASSERT_FALSE(after->heard.empty());
    EXPECT_EQ(after->heard.back(), "Pause");
    Engine::Settings::SetStore(&m_Store);
}

} // namespace
} // namespace Korvel::Testing
