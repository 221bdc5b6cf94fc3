// Keeps the engine log's messages for the length of a test: a listener added when the capture is
// made and removed when it goes.
#pragma once

#include "engine/Log.h"

#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Testing
{

class LogCapture
{
public:
    struct Line
    {
        Engine::LogType type;
        std::string text;
    };

    // Keeps the messages as severe as `mostVerbose` or more (Warning: warnings, errors and
    // exceptions); everything by default.
    explicit LogCapture(Engine::LogType mostVerbose = Engine::LogType::Log)
        : m_Id(Engine::Debug::AddListener(
              [this, mostVerbose](Engine::LogType type, std::string_view text)
              {
                  if (type <= mostVerbose)
                  {
                      lines.push_back({type, std::string(text)});
                  }
              }))
    {
    }
    ~LogCapture() { Engine::Debug::RemoveListener(m_Id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A message of this level containing `text`.
    bool Logged(Engine::LogType type, std::string_view text) const
    {
        for (const Line& line : lines)
        {
            if (line.type == type && line.text.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    // A message of any level containing `text`.
    bool Mentions(std::string_view text) const
    {
        for (const Line& line : lines)
        {
            if (line.text.find(text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
    int Count(Engine::LogType type) const
    {
        int n = 0;
        for (const Line& line : lines)
        {
            n += line.type == type ? 1 : 0;
        }
        return n;
    }
    // The texts of the warnings, errors and exceptions, in order.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> texts;
        for (const Line& line : lines)
        {
            if (line.type <= Engine::LogType::Warning)
            {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    std::vector<Line> lines; // in order; tests may clear it

private:
    int m_Id = 0;
};

} // namespace Korvel::Testing
