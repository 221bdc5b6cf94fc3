// The two storage modules behind IDataService: the shared contract, and what each keeps in the
// engine store.
#include "DataFixture.h"

#include "data/JsonSerializerModule.h"
#include "data/SecureSettingsStoreModule.h"
#include "data/SettingsStoreModule.h"

namespace Korvel::Testing
{
namespace
{

using ModulesTest = DataTest;

// Runs the same steps on both modules through the IDataService interface, so they are held to one
// behaviour; the trace tells which of the two a failing check belongs to.
TEST_F(ModulesTest, BothModulesKeepTheContract)
{
    JsonSerializerModule json;
    SettingsStoreModule plain(json);
    SecureSettingsStoreModule secure(json);
    for (IDataService* store : std::vector<IDataService*>{&plain, &secure})
    {
        SCOPED_TRACE(store == &plain ? "plain" : "secure");
        // Both modules write to the same engine store, so the second pass must not find entries of
        // the first.
        m_Store.DeleteAll();
        store->SetInt("i", 12);
        store->SetFloat("f", 0.25f);
        store->SetString("s", "text");
        EXPECT_EQ(store->GetInt("i", 0), 12);
        EXPECT_EQ(store->GetFloat("f", 0.0f), 0.25f);
        EXPECT_EQ(store->GetString("s", ""), "text");
        EXPECT_TRUE(store->HasKey("s"));
        EXPECT_FALSE(store->HasKey("none"));

        // Booleans are 1 and 0; a missing one (or a stored -1) gives the caller's default.
        store->SetBool("on", true);
        store->SetBool("off", false);
        // The default of -9 proves that the entries were written: a missing "off" would read as
        // -9, not 0.
        EXPECT_EQ(store->GetInt("on", -9), 1);
        EXPECT_EQ(store->GetInt("off", -9), 0);
        EXPECT_TRUE(store->GetBool("on", false));
        EXPECT_FALSE(store->GetBool("off", true));
        EXPECT_TRUE(store->GetBool("none", true));
        store->SetInt("other", 5);
        EXPECT_TRUE(store->GetBool("other", false));
        store->SetInt("minus", -1);
        EXPECT_TRUE(store->GetBool("minus", true)); // -1 cannot be told from a missing entry

        // Objects as JSON text; a missing or unreadable one gives the default object.
        PlayerSecret p;
        p.gold = 77;
        store->SetObject("P", p);
        auto back = store->GetObject<PlayerSecret>("P", nullptr);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->gold, 77);
        auto fallback = std::make_shared<PlayerSecret>();
        // Shared pointers compare by address, so the caller's own fallback object must come back,
        // not an equal copy.
        EXPECT_EQ(store->GetObject<PlayerSecret>("none", fallback), fallback);
        store->SetString("P", R"({"gold":"lots"})");
        // Without this, the warning of the plain pass would satisfy the check in the secure pass.
        m_Log.clear();
        EXPECT_EQ(store->GetObject<PlayerSecret>("P", fallback), fallback);
        EXPECT_TRUE(Logged(Engine::LogType::Warning, "\"P\" is not a readable record"));

        // Load is expected to return without having run its callback.
        bool called = false;
        store->Load([&called] { called = true; });
        EXPECT_FALSE(called);
        int saves = m_Store.SaveCount();
        store->Save();
        EXPECT_EQ(m_Store.SaveCount(), saves + 1);
    }
}

// Stores one record through each module, then looks at the raw engine store underneath.
TEST_F(ModulesTest, PlainEntriesAreReadableAndSecureOnesAreNot)
{
    JsonSerializerModule json;
    SettingsStoreModule plain(json);
    SecureSettingsStoreModule secure(json);
    PlayerSecret p;
    p.gold = 4321;
    plain.SetObject("Plain", p);
    secure.SetObject("PlayerData", p);
    plain.SetBool("flag", true);

    EXPECT_EQ(m_Store.GetString("Plain", ""), json.ToJson(p));
    EXPECT_EQ(m_Store.GetInt("flag", -1), 1);
    // The secure module does not use the caller's name as the key; StoredKey gives the one it does
    // use.
    EXPECT_FALSE(m_Store.HasKey("PlayerData"));
    std::string stored = m_Store.GetString(SecuritySettingsStore::StoredKey("PlayerData"), "");
    // Needed before the two searches, which would also succeed on an empty string.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("4321"), std::string::npos);
    EXPECT_EQ(stored.find("gold"), std::string::npos);
}

} // namespace
} // namespace Korvel::Testing
