// The support mail: log.txt (the captured log with the player and services records enciphered),
// the desktop mail program that sends it, the privacy policy's page, and the support desk's
// reading of a received log.txt.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Korvel
{

class ServicesConfig;

// One captured log message.
struct SupportLogRecord
{
    std::string condition;
    std::string stackTrace;
    std::string type;
    std::string time;
};

class SupportMail
{
public:
    static constexpr const char* LOG_FILE = "log.txt";
    // Starts a program from an argument vector (never through a shell); false with the reason
    // when it could not start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    // log.txt's text: the advertising id, the log as JSON and both records enciphered.
    static std::string Compose(const std::string& userIdfa, const std::string& logJson,
                               const std::string& playerJson, const std::string& serviceJson);
    // Writes the text as log.txt in the data folder; its path, or empty when it could not be written.
    static std::string Write(const std::string& text);
    // Opens the desktop's mail program (xdg-email) with the file at path attached (none when
    // empty); without one the log says so and the file stays. A null launch starts programs
    // with Engine::StartProgram.
    static bool Send(const ServicesConfig& config, const std::string& path, const Launcher& launch);
    // Opens the privacy policy's page in the desktop's browser (xdg-open); false (logged) when
    // there is no address or the browser could not start.
    static bool OpenPrivacyPolicy(const ServicesConfig* config, const Launcher& launch);
    // The same text with both enciphered records shown in clear. Throws std::runtime_error
    // naming the record that does not decipher.
    static std::string Read(const std::string& text);
};

} // namespace Korvel
