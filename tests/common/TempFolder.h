// A fresh folder for a test's files under the system's temporary folder, named by the process
// and the running test so that concurrent runs do not meet; removed with everything in it when
// the folder object goes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Korvel::Testing
{

class TempFolder
{
public:
    TempFolder()
    {
        std::string name = "lumen-" + std::to_string(::getpid());
        if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        {
            name += std::string("-") + test->test_suite_name() + "." + test->name();
        }
        std::replace(name.begin(), name.end(), '/', '_'); // parameterised test names
        m_Path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // A file in the folder.
    std::string File(const std::string& name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
};

} // namespace Korvel::Testing
