// Dated A/B tests on the game's feature switches: the test asset, the module that draws a
// variant once per install and stores it, and the checks every test must pass.
#pragma once

#include "data/IDataService.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Korvel
{

class ABTestConfig;

// A config and one of its variants: the test's date and the variant's version number.
struct ABTestDate
{
    const ABTestConfig* config = nullptr;
    int32_t date = 0;
    int32_t version = 0;
};

class ABTestConfig
{
public:
    static constexpr const char* RESULT_PREFIX = "ResultAb";
    static constexpr const char* UPDATE_PREFIX = "UpdateAb";

    std::string KeyName;
    bool IsActive = false;
    bool IsOnlyNewInstall = false;
    bool IsOverride = false;
    // KeyName + "_v" + the variant's version number, one per variant.
    std::vector<std::string> ListEventsAB;
    std::vector<int32_t> ListRandomRatio;
    int32_t DefaultValue = 0;
    bool IsForceValue = false;
    int32_t ForceValue = 0;
    std::string platform;
    std::string customResultAction;
    std::string customUpdateAction;

    // The last "_" part of KeyName as an integer (0 when it is not one).
    int32_t Date() const;
    // The number after the last "v" of variant abValue (0 when there is none).
    int32_t GetVersion(int32_t abValue) const;
    ABTestDate GetAbTestDate(int32_t abValue) const { return {this, Date(), GetVersion(abValue)}; }
    // API kept for its callers.
    std::optional<std::string> GetLastAbName() const;
    // True when either text is empty or blank, otherwise equal ignoring case.
    bool IsPlatform(const std::string& platformName) const;
    std::string GetAbTestAction(const std::string& prefix) const;
    std::string GetUpdateAbTestAction() const { return GetAbTestAction(UPDATE_PREFIX); }
    std::string GetResultAbTestAction() const { return GetAbTestAction(RESULT_PREFIX); }
    // Editor tool: every ratio 1, variants renamed KeyName_v(n + i) from the first one's number.
    // API kept for its callers.
    void SetDefaultRatioAndAB();

    // What is wrong with the test, in the order it is checked, as the log's message; none when
    // it is valid. registered holds the key names seen so far.
    static std::optional<std::string> Problem(const ABTestConfig& config,
                                              const std::set<std::string>& registered);
};

class IAnalyticABTestService
{
public:
    using ActionLog = std::function<void(const ABTestConfig& config, const std::string& variant)>;
    virtual ~IAnalyticABTestService() = default;
    // Checks, registers and (once per install) draws; false for an invalid test, which is not
    // registered.
    virtual bool SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                           const ActionLog& actionLog) = 0;
    virtual bool IsActive(const std::string& keyNameAB) const = 0;
    virtual bool HasValue(const std::string& keyNameAB) = 0;
    virtual int32_t GetValue(const std::string& keyNameAB, int32_t defaultValue) = 0;
    // API kept for its callers.
    virtual const ABTestConfig* GetConfig(const std::string& keyNameAB) const = 0;
};

class AnalyticABTestModule final : public IAnalyticABTestService
{
public:
    // Each install draws from its own generator, seeded by drawSeed (a run that must repeat
    // gives one; the services controller draws a fresh one from the system otherwise).
    AnalyticABTestModule(IDataService& data, uint64_t drawSeed) : m_Data(data), m_Draw(drawSeed) {}

    bool SetUpTest(const ABTestConfig& config, int32_t versionCode, bool isNewInstall,
                   const ActionLog& actionLog) override;
    bool IsActive(const std::string& keyNameAB) const override;
    bool HasValue(const std::string& keyNameAB) override { return m_Data.HasKey(keyNameAB); }
    int32_t GetValue(const std::string& keyNameAB, int32_t defaultValue) override;
    const ABTestConfig* GetConfig(const std::string& keyNameAB) const override;
    // A weighted draw over the ratios (entries <= 0 never win); uniform without ratios. From
    // generator when given, else from the engine's random source.
    static int32_t GetRandomIndexByRatioList(const std::vector<int32_t>& ratio, int32_t itemLength,
                                             std::mt19937_64* generator = nullptr);

private:
    IDataService& m_Data;
    std::mt19937_64 m_Draw;
    std::map<std::string, ABTestConfig> m_Configs;
};

} // namespace Korvel
