/*
 * Builds the text of the support log, writes it to disk and hands it to the desktop mail program,
 * and reads such a text back. Compose and Read are two halves of one format: both use the headers
 * and the cipher mark below, so they must change together. Write takes the composed text and gives
 * the path that Send attaches. No state is kept between calls, and the programs are started
 * through a launcher which the caller may replace.
 */
#include "services/SupportMail.h"

#include "data/SecuritySettingsStore.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/PrivateFiles.h"
#include "engine/Process.h"
#include "services/ServicesConfig.h"
#include "tools/LocalizationWrapper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace Korvel
{

using Engine::Debug;

namespace
{
// The raw line breaks are part of what Read searches for, so changing a header stops Read from
// finding the records in logs already received.
constexpr const char* PLAYER_HEADER = "\n\nPlayerData:\n";
constexpr const char* SERVICE_HEADER = "\n\nServiceData:\n";
// Marks the records' cipher, so a later one can be told apart.
constexpr const char* CIPHER_MARK = "2";

// Returns a reference, so the default has to be a static: a temporary would be gone before the
// caller used it.
const SupportMail::Launcher& Or(const SupportMail::Launcher& launch)
{
    static const SupportMail::Launcher START = Engine::StartProgram;
    return launch ? launch : START;
}
} // namespace

std::string SupportMail::Compose(const std::string& userIdfa, const std::string& logJson,
                                 const std::string& playerJson, const std::string& serviceJson)
{
    std::string playerData = SecuritySettingsStore::EncipherSupportText(playerJson);
    // Deciphering takes a record up to the next line break, so the enciphered text must not
    // contain one.
    std::string serviceData = SecuritySettingsStore::EncipherSupportText(serviceJson);
    Debug::Log("serviceDataEncrypt:\n" + serviceData);
    Debug::Log("playerDataEncrypt:\n" + playerData);
    return "IDFA:" + userIdfa + "\n\nLog:\n" + logJson + PLAYER_HEADER + CIPHER_MARK + playerData +
           SERVICE_HEADER + CIPHER_MARK + serviceData;
}

std::string SupportMail::Write(const std::string& text)
{
    std::filesystem::path folder = Engine::Application::PersistentDataPath();
    std::filesystem::path path = (folder.empty() ? std::filesystem::current_path() : folder) / LOG_FILE;
    Engine::PrivateFiles::PrepareFile(path.string()); // the captured log is the player's alone
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check because buffered text may reach the disk only now; a failed open,
    // write or flush all show up in the one test.
    out.close();
    if (!out)
    {
        throw std::runtime_error("write failed");
    }
    return path.string();
}

bool SupportMail::Send(const ServicesConfig& config, const std::string& path, const Launcher& launch)
{
    const std::string& product = Engine::Application::ProductName();
    std::string lower = config.platform;
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    // "IOS" and "iOS" both become "ios"; anything else, an empty platform included, gets the
    // Android subject.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string subject =
        product + " " +
        LocalizationWrapper::GetTranslation(lower == "ios" ? "IOS Support" : "Android Support");
    std::string body =
        product + " version: " + Engine::Application::Version() + "\n" + "\n" + "Hello, " + "\n";
    Debug::Log("message SendEmail: " + body);
    // Each argument is its own item, so the spaces and line breaks of the body need no quoting.
    std::vector<std::string> argv = {"xdg-email", "--subject", subject, "--body", body};
    if (!path.empty())
    {
        argv.push_back("--attach");
        argv.push_back(path);
    }
    argv.push_back(config.emailSupport);
    std::string error;
    if (!Or(launch)(argv, error))
    {
        Debug::LogWarning("support mail: the desktop's mail program (xdg-email) could not start (" + error +
                          "); the log is kept at " + (path.empty() ? std::string("(not written)") : path));
        return false;
    }
    // True means only that the program started, not that a mail was sent.
    return true;
}

bool SupportMail::OpenPrivacyPolicy(const ServicesConfig* config, const Launcher& launch)
{
    if (!config || config->privacyPolicyUrl.empty())
    {
        Debug::LogWarning("privacy policy: ServicesConfig.json has no privacyPolicyUrl");
        return false;
    }
    std::string error;
    if (!Or(launch)({"xdg-open", config->privacyPolicyUrl}, error))
    {
        Debug::LogWarning("privacy policy: the desktop's browser (xdg-open) could not start (" + error + ")");
        return false;
    }
    return true;
}

std::string SupportMail::Read(const std::string& text)
{
    std::string out = text;
    for (const char* header : {PLAYER_HEADER, SERVICE_HEADER})
    {
        // Compares pointers, not text, which works because the loop runs over these same two
        // constants.
        const char* name = header == PLAYER_HEADER ? "PlayerData" : "ServiceData";
        // Searches from the beginning each time, since replacing the player record by its clear
        // text moves the service header.
        size_t at = out.find(header);
        if (at == std::string::npos)
        {
            throw std::runtime_error(std::string("no ") + name + " record in the file");
        }
        size_t start = at + std::char_traits<char>::length(header);
        size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end;
        std::string record = out.substr(start, end - start);
        std::optional<std::string> clear;
        // The mark is one character, which substr(1) relies on. A record "2abc" deciphers "abc";
        // one with another mark leaves clear unset and ends in the error below.
        if (record.rfind(CIPHER_MARK, 0) == 0)
        {
            clear = SecuritySettingsStore::DecipherSupportText(record.substr(1));
        }
        if (!clear)
        {
            throw std::runtime_error(std::string("the ") + name +
                                     " record does not decipher with this secrets file's supportLogKey");
        }
        out.replace(start, end - start, *clear);
    }
    return out;
}

} // namespace Korvel
