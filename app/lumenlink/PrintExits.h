// The program's --print-* and --read-support-log exits: each reads what it shows, prints it and
// returns the exit status.
#pragma once

#include <string>

namespace Korvel
{
struct GameScene;
struct Secrets;
namespace Engine
{
class App;
}

namespace Program
{

// The stored player record, read through the ciphered store with the secrets in force; nothing
// is written.
int PrintPlayer(const std::string& dataDir);
// The stored services record of the settings store in force, as JSON.
// The stored services record, as JSON, with what the analytics outbox beside it holds.
int PrintServices(const std::string& outboxPath);
// Today's code of the developer menu, from the secrets read from secretsPath.
int PrintCheatCode(const Secrets& secrets, const std::string& secretsPath);
// A support mail's log.txt with its two records deciphered.
int ReadSupportLog(const std::string& file);
// Each A/B test's variant and the feature switches that result, after the start step.
int PrintAb(Engine::App& app, GameScene& game);

} // namespace Program
} // namespace Korvel
