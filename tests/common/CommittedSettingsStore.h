// A settings store that keeps, beside its live values, a copy of what the last Save committed:
// what a process killed now would find at its next start.
#pragma once

#include "engine/SettingsStore.h"

namespace Korvel::Testing
{

class CommittedSettingsStore final : public Engine::ISettingsStore
{
public:
    void SetInt(const std::string& key, int value) override { m_Live.SetInt(key, value); }
    int GetInt(const std::string& key, int defaultValue = 0) const override
    {
        return m_Live.GetInt(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override { m_Live.SetFloat(key, value); }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override
    {
        return m_Live.GetFloat(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override
    {
        m_Live.SetString(key, value);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override
    {
        return m_Live.GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return m_Live.HasKey(key); }
    void DeleteKey(const std::string& key) override { m_Live.DeleteKey(key); }
    void DeleteAll() override { m_Live.DeleteAll(); }
    void Save() override { m_Committed = m_Live; }

    // The kill: everything after the last Save is gone.
    void LoseUncommitted() { m_Live = m_Committed; }

private:
    Engine::MemorySettingsStore m_Live;
    Engine::MemorySettingsStore m_Committed;
};

} // namespace Korvel::Testing
