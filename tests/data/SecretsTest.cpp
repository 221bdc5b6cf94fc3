// Reading the secrets file: where it is found, what it must hold, and errors that name the
// file and the field without showing a secret.
#include "DataFixture.h"

#include "tools/ConfigError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace Korvel::Testing
{
namespace
{

namespace fs = std::filesystem;

// The two pass phrases differ, so a loader that swapped them would be noticed. The salt is 16 hex
// digits, which is 8 bytes.
constexpr const char* KEY_PASS = "0123456789abcdef0123456789abcdef";
constexpr const char* CIPHER_PASS = "fedcba9876543210fedcba9876543210";
constexpr const char* SALT = "00112233aabbccdd";
// Carries its own JSON quotes, unlike the three above, because Members pastes it in as it is.
constexpr const char* SUPPORT_KEY = "\"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\"";

// Sets or clears an environment variable for one scope.
class EnvScope
{
public:
    EnvScope(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        // The old value is copied before the variable is changed, since setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
        {
            m_Old = old;
        }
        if (value)
        {
            ::setenv(name, value->c_str(), 1);
        }
        else
        {
            ::unsetenv(name);
        }
    }
    // Runs on each way out of the scope, a failed ASSERT included. A variable that was unset
    // before is unset again, not left as an empty string.
    ~EnvScope()
    {
        if (m_Old)
        {
            ::setenv(m_Name.c_str(), m_Old->c_str(), 1);
        }
        else
        {
            ::unsetenv(m_Name.c_str());
        }
    }
    // A copy would put the old value back a second time, at the end of its own scope.
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

class SecretsTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's folder.
        // Clearing it first removes what an earlier process with the same id may have left.
        m_Dir = fs::temp_directory_path() / ("lumen-secrets-" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
    }
    void TearDown() override
    {
        fs::remove_all(m_Dir);
        DataTest::TearDown();
    }
    // Creates missing parent folders, so a name may contain a path. The stream is a temporary that
    // closes at the end of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& content)
    {
        fs::path path = m_Dir / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Builds the inside of a JSON object without the braces, so a case can add members of its own.
    // The arguments are raw JSON: strings need their quotes, and a case can pass a bare 12 to get
    // the wrong type.
    static std::string Members(const std::string& key, const std::string& cipher, const std::string& salt)
    {
        return R"("keyNamePassPhrase": )" + key + R"(, "cipherPassPhrase": )" + cipher +
               R"(, "derivationSalt": )" + salt + R"(, "supportLogKey": )" + SUPPORT_KEY;
    }

    fs::path m_Dir;
};

TEST_F(SecretsTest, TheDevelopmentFileLoadsAndIsMarked)
{
    // Loads the file anew because DevSecrets() reads it just once per process, so its warning may
    // have gone to the log of another test.
    Secrets s = Secrets::Load(DevSecretsPath());
    EXPECT_EQ(s.keyNamePassPhrase.size(), 32u);
    EXPECT_EQ(s.cipherPassPhrase.size(), 32u);
    EXPECT_NE(s.keyNamePassPhrase, s.cipherPassPhrase);
    EXPECT_TRUE(s.isDevelopment);
    EXPECT_TRUE(Logged(Engine::LogType::Warning, "development secrets"));
    ExpectNoSecretLogged();

    // An unknown member is accepted, and without a "development" member the file does not count as
    // a development one.
    std::string path = Write("ok.json", "{" +
                                            Members(std::string("\"") + KEY_PASS + "\"",
                                                    std::string("\"") + CIPHER_PASS + "\"",
                                                    std::string("\"") + SALT + "\"") +
                                            R"(, "other": 1})");
    Secrets own = Secrets::Load(path);
    EXPECT_EQ(own.keyNamePassPhrase, KEY_PASS);
    EXPECT_EQ(own.cipherPassPhrase, CIPHER_PASS);
    EXPECT_EQ(Hex(own.derivationSalt.data(), own.derivationSalt.size()), SALT);
    EXPECT_FALSE(own.isDevelopment);
}

// Each file must be refused with an error that names the path and the field at fault, or "(file)"
// when it cannot be read as a JSON object at all.
TEST_F(SecretsTest, BadFilesNameFileAndFieldAndShowNoSecret)
{
    const std::string key = std::string("\"") + KEY_PASS + "\"";
    const std::string cipher = std::string("\"") + CIPHER_PASS + "\"";
    const std::string salt = std::string("\"") + SALT + "\"";
    struct Case
    {
        const char* name;
        std::optional<std::string> content; // none: no file
        const char* field;
    };
    // broken.json places the pass phrase unquoted at the point of the syntax error, where a parser
    // message might quote it. short.json has 31 characters instead of 32, and saltlen.json 14
    // digits instead of 16. nokey.json lacks supportLogKey as well, so it also fixes that
    // keyNamePassPhrase is reported first.
    const std::vector<Case> cases = {
        {"missing.json", std::nullopt, "(file)"},
        {"broken.json", "{" + Members(key, cipher, salt) + ", \"x\": " + KEY_PASS + "}", "(file)"},
        {"array.json", "[" + key + "]", "(file)"},
        {"nokey.json", R"({"cipherPassPhrase": )" + cipher + R"(, "derivationSalt": )" + salt + "}",
         "keyNamePassPhrase"},
        {"upper.json", "{" + Members("\"0123456789ABCDEF0123456789ABCDEF\"", cipher, salt) + "}",
         "keyNamePassPhrase"},
        {"short.json", "{" + Members(key, "\"fedcba9876543210fedcba987654321\"", salt) + "}",
         "cipherPassPhrase"},
        {"number.json", "{" + Members(key, "12", salt) + "}", "cipherPassPhrase"},
        {"saltlen.json", "{" + Members(key, cipher, "\"00112233aabbcc\"") + "}", "derivationSalt"},
        {"salthex.json", "{" + Members(key, cipher, "\"00112233aabbccZZ\"") + "}", "derivationSalt"},
        {"dev.json", "{" + Members(key, cipher, salt) + R"(, "development": "yes"})", "development"},
        {"nosupport.json",
         R"({"keyNamePassPhrase": )" + key + R"(, "cipherPassPhrase": )" + cipher +
             R"(, "derivationSalt": )" + salt + "}",
         "supportLogKey"},
        {"offset.json", "{" + Members(key, cipher, salt) + R"(, "cheatCodeOffset": 1.5})", "cheatCodeOffset"},
    };
    for (const Case& c : cases)
    {
        std::string path = c.content ? Write(c.name, *c.content) : (m_Dir / c.name).string();
        try
        {
            Secrets::Load(path);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << c.name << " loaded";
        }
        catch (const ConfigError& e)
        {
            EXPECT_EQ(e.File(), path) << c.name;
            EXPECT_EQ(e.Field(), c.field) << c.name;
            std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << c.name;
            // The search is case-sensitive, so the upper-case digits of upper.json need an entry
            // of their own.
            for (const char* secret : {KEY_PASS, CIPHER_PASS, SALT, "0123456789ABCDEF"})
            {
                EXPECT_EQ(message.find(secret), std::string::npos) << c.name << ": " << message;
            }
        }
    }
}

// Starts with all the sources in place and takes them away one by one, so each lower choice is
// reached in turn.
TEST_F(SecretsTest, ResolvePathPrefersOptionThenEnvironmentThenUserFileThenDevelopmentFile)
{
    const std::string user = Write("config/lumenlink/secrets.json", "{}");
    // Moves the user's configuration folder into the test folder, so a real secrets file of
    // whoever runs the test is neither used nor deleted.
    EnvScope xdg("XDG_CONFIG_HOME", (m_Dir / "config").string());
    {
        EnvScope env(Secrets::ENV_VAR, std::string("/from/env.json"));
        // The test creates no file at either /from path: a path that was asked for is returned as
        // given.
        EXPECT_EQ(Secrets::ResolvePath("/from/option.json"), "/from/option.json");
        EXPECT_EQ(Secrets::ResolvePath(), "/from/env.json");
    }
    // A value set in the surrounding environment would otherwise win over the user file.
    EnvScope noEnv(Secrets::ENV_VAR, std::nullopt);
    EXPECT_EQ(Secrets::UserPath(), user);
    EXPECT_EQ(Secrets::ResolvePath(), user);

    // Without a user file, the development file of the repository, looked for upwards from the
    // working folder: run from a folder of the source tree, since the build may be elsewhere.
    fs::remove(user);
    // The working folder belongs to the whole process, so it is put back before the check and
    // later tests are not affected.
    const fs::path before = fs::current_path();
    fs::current_path(fs::path(LUMEN_SOURCE_DIR) / "tests" / "data");
    std::string found = Secrets::ResolvePath();
    fs::current_path(before);
    // Compares the files and not the path texts, which may spell the same place differently.
    EXPECT_TRUE(fs::equivalent(found, DevSecretsPath())) << found;
}

// Both spellings of the option are read, and other arguments are passed over. Leaving the option
// out gives an empty result, but naming it without a value is an error.
TEST_F(SecretsTest, OptionValueFromTheCommandLine)
{
    struct Case
    {
        std::vector<const char*> args;
        const char* expected; // null: invalid_argument
    };
    const std::vector<Case> cases = {
        {{"game"}, ""},
        {{"game", "--secrets", "a.json"}, "a.json"},
        {{"game", "--bot", "--secrets=b.json"}, "b.json"},
        {{"game", "--secrets"}, nullptr},
        {{"game", "--secrets="}, nullptr},
    };
    for (const Case& c : cases)
    {
        int argc = static_cast<int>(c.args.size());
        if (c.expected)
        {
            EXPECT_EQ(Secrets::OptionValue(argc, c.args.data()), c.expected);
        }
        else
        {
            EXPECT_THROW(Secrets::OptionValue(argc, c.args.data()), std::invalid_argument);
        }
    }
}

} // namespace
} // namespace Korvel::Testing
