// scripts/check-layers on a small source tree: includes down the order pass, an include that goes
// up or to a folder beside the chain fails with its file and line, so does code that names a
// class of a higher folder without including it, and the repository's own tree passes.
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace Korvel
{
namespace
{

// What one run of the script gave back. The status is the raw value from pclose, not a plain exit
// code, so the tests only compare it with zero; -1 stands until a run has finished.
struct ScriptRun
{
    int status = -1;
    std::string output;
};

// Runs the script through the shell and collects what it prints. An empty srcDir passes no
// argument, and the script then checks the repository's own tree.
ScriptRun CheckLayers(const std::string& srcDir)
{
    std::string command = std::string(LUMEN_SOURCE_DIR) + "/scripts/check-layers";
    if (!srcDir.empty())
    {
        command += " '" + srcDir + "'";
    }
    // popen reads standard output only, so error output is joined to it here and the tests can
    // search both.
    command += " 2>&1";
    ScriptRun run;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 256> buffer{};
    // Reads to the end before closing, so the script can finish writing. A line longer than 255
    // characters arrives in pieces and is joined again by the append.
    while (fgets(buffer.data(), buffer.size(), pipe.get()))
    {
        run.output += buffer.data();
    }
    // The pointer gives up the pipe first, since its deleter would otherwise close it a second
    // time. Closing by hand is also the only way to get the status.
    run.status = pclose(pipe.release());
    return run;
}

// Makes the missing folders and replaces an existing file. The stream is a temporary that closes
// at the end of its statement, so the text is on disk before the script runs.
void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(CheckLayers, NamesEveryIncludeThatLeavesTheOrder)
{
    Testing::TempFolder dir;
    const auto src = dir.Path() / "src";
    // The plain names form the chain from lowest to highest. "side low" puts side next to the
    // chain: it may include low, but side and mid may not include each other.
    Write(src / "layers.txt", "# lowest first\nlow\nside low\nmid\nhigh\n");
    Write(src / "low/A.h", "#pragma once\n#include <vector>\n");
    // An include of the same folder or without a folder passes, and mid/C.h is never written, so
    // the included file need not exist.
    Write(src / "mid/B.h", "#include \"low/A.h\"\n#include \"mid/C.h\"\n#include \"Local.h\"\n");
    Write(src / "high/D.cpp", "#include \"mid/B.h\"\n#include \"low/A.h\"\n");
    Write(src / "side/E.cpp", "#include \"low/A.h\"\n");
    ScriptRun clean = CheckLayers(src.string());
    EXPECT_EQ(clean.status, 0) << clean.output;

    Write(src / "low/Up.cpp", "// reaches up\n#include \"low/A.h\"\n#include \"high/D.h\"\n");
    Write(src / "mid/Side.cpp", "#include \"side/E.h\"\n");
    // Spaces around the # do not hide an include.
    Write(src / "side/Up.cpp", "  #  include \"mid/B.h\"\n");
    Write(src / "stray/F.cpp", "\n");
    ScriptRun bad = CheckLayers(src.string());
    EXPECT_NE(bad.status, 0);
    for (const char* expected :
         {"src/low/Up.cpp:3: low may not include high", "src/mid/Side.cpp:1: mid may not include side",
          "src/side/Up.cpp:1: side may not include mid",
          "src/stray/F.cpp: folder 'stray' is not in src/layers.txt"})
    {
        EXPECT_NE(bad.output.find(expected), std::string::npos) << expected << "\n" << bad.output;
    }
    EXPECT_EQ(bad.output.find("Up.cpp:2"), std::string::npos) << bad.output;
}

TEST(CheckLayers, NamesAClassOfAHigherFolderNamedInCode)
{
    Testing::TempFolder dir;
    const auto src = dir.Path() / "src";
    Write(src / "layers.txt", "low\nhigh\n");
    Write(src / "high/Widget.h", "#pragma once\nclass Widget\n{\n};\n");
    // Comments, strings and functions of the same name are not the class.
    Write(src / "low/Quiet.h", "// a Widget\n/* Widget */\nconst char* s = \"Widget\";\nint Widget(int);\n");
    Write(src / "high/Uses.h", "class Widget;\n");
    ScriptRun clean = CheckLayers(src.string());
    EXPECT_EQ(clean.status, 0) << clean.output;

    // Both uses count, each on its own line: the forward declaration and the default template
    // argument.
    Write(src / "low/Forward.h", "class Widget;\ntemplate <typename T = Widget> T* Get();\n");
    ScriptRun bad = CheckLayers(src.string());
    EXPECT_NE(bad.status, 0);
    for (const char* expected : {"src/low/Forward.h:1: low may not name Widget, a class of high",
                                 "src/low/Forward.h:2: low may not name Widget"})
    {
        EXPECT_NE(bad.output.find(expected), std::string::npos) << expected << "\n" << bad.output;
    }
}

TEST(CheckLayers, TheSourceTreeKeepsItsOrder)
{
    ScriptRun run = CheckLayers("");
    EXPECT_EQ(run.status, 0) << run.output;
}

} // namespace
} // namespace Korvel
