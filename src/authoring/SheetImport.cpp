#include "authoring/SheetImport.h"

#include "engine/App.h"
#include "engine/Dispatcher.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "modules/GoogleSheetToCSV.h"
#include "modules/GoogleSheetUtility.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace Korvel::Authoring
{

namespace
{

constexpr const char* USAGE =
    "usage: lumenlink-levels sheet-import --url URL --asset FILE.json --field NAME [--middleman URL] "
    "[--token TEXT]\n";

// The tool is the game's editor while it runs.
class EditorScope
{
public:
    EditorScope() : m_Was(Engine::Application::IsEditor()) { Engine::Application::SetEditor(true); }
    ~EditorScope() { Engine::Application::SetEditor(m_Was); }
    EditorScope(const EditorScope&) = delete;
    EditorScope& operator=(const EditorScope&) = delete;

private:
    bool m_Was;
};

bool WriteWhole(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
        {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp);
        return false;
    }
    return true;
}

} // namespace

int RunSheetImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::map<std::string, std::string> values;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h")
        {
            out << USAGE;
            return 0;
        }
        if ((a == "--url" || a == "--asset" || a == "--field" || a == "--middleman" || a == "--token") &&
            i + 1 < args.size())
        {
            values[a] = args[++i];
            continue;
        }
        err << "sheet-import: unknown or incomplete argument '" << a << "'\n" << USAGE;
        return 2;
    }
    for (const char* needed : {"--url", "--asset", "--field"})
    {
        if (values[needed].empty())
        {
            err << "sheet-import: " << needed << " is needed\n" << USAGE;
            return 2;
        }
    }
    const std::filesystem::path assetPath = values["--asset"];
    std::ifstream in(assetPath, std::ios::binary);
    if (!in)
    {
        err << "sheet-import: " << assetPath.string() << ": (file): cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    KorvelModules_::GoogleSheetUtility::Asset asset =
        KorvelModules_::GoogleSheetUtility::Asset::parse(text.str(), nullptr, false);
    if (!asset.is_object())
    {
        err << "sheet-import: " << assetPath.string() << ": (file): is not a JSON object\n";
        return 1;
    }

    EditorScope editor;
    Engine::MainThreadDispatcher dispatcher;
    Engine::HttpClient client(dispatcher);
    KorvelModules_::GoogleSheetToCSV downloader;
    downloader.http = &client;
    if (!values["--middleman"].empty())
    {
        downloader.middlemanUrl = values["--middleman"];
    }
    if (!values["--token"].empty())
    {
        downloader.token = values["--token"];
    }

    bool done = false;
    bool filled = false;
    std::string failure;
    KorvelModules_::GoogleSheetUtility::ParseGoogleDocToConfig(
        downloader, values["--url"], assetPath.filename().string(), asset, [&filled](bool) { filled = true; },
        values["--field"],
        [&](const std::string& message)
        {
            failure = message;
            done = true;
        });
    while (!done && !filled && client.InFlight() > 0)
    {
        dispatcher.WaitForWork(std::chrono::milliseconds(100));
        dispatcher.Pump();
    }
    if (!filled)
    {
        err << "sheet-import: " << (failure.empty() ? "nothing was imported" : failure) << "\n";
        return 1;
    }
    std::string error;
    if (!WriteWhole(assetPath, asset.dump(2) + "\n", error))
    {
        err << "sheet-import: " << error << "\n";
        return 1;
    }
    out << "sheet-import: " << values["--field"] << " of " << assetPath.string()
        << " filled from the sheet\n";
    return 0;
}

} // namespace Korvel::Authoring
