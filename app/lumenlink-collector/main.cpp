// lumenlink-collector: receives the game's analytics batches and prints what a studio reads.
#include "collector/Collector.h"
#include "collector/CollectorServer.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Korvel::Collector;

// Shown when an error belongs to no known command, and at the head of the full help.
constexpr const char* USAGE = R"(Usage:
  lumenlink-collector serve --db DB [--listen HOST:PORT] [--config FILE]
  lumenlink-collector report --db DB [--html OUT.html] [--json]
  lumenlink-collector COMMAND --help
DB is a SQLite file or a PostgreSQL address (postgresql://HOST:PORT/NAME?user=…).
)";

// Also the list of valid commands: main accepts a command only if it has an entry here, so a new
// command needs its text as well as its branch.
const std::map<std::string, std::string> COMMAND_HELP = {
    {"serve", R"(Usage: lumenlink-collector serve --db DB [--listen HOST:PORT] [--config FILE]
  Accepts analytics batches at POST /v1/batch and stores every event once in DB (a SQLite file,
  created when missing, or postgresql://…; the password from PGPASSWORD or ~/.pgpass, never in
  the address). GET /health answers 200 while the storage is reachable. Logs one line a minute
  (events accepted, duplicates, batches refused); stops on SIGINT or SIGTERM.
  --listen HOST:PORT   the address (default 127.0.0.1:8750); a port in use fails, exit 1
  --config FILE        JSON: "writeKeys" (the X-Write-Key values accepted; none = every batch),
                       "corsOrigins" (page origins allowed to post), "installBatchesPerMinute"
                       (default 120, 0 = no limit), "connectionsPerPeer" (default 256)
  Environment: LUMENLINK_COLLECTOR_WRITE_KEYS and LUMENLINK_COLLECTOR_CORS_ORIGINS (comma-separated)
  add to the configuration.
)"},
    {"report", R"(Usage: lumenlink-collector report --db DB [--html OUT.html] [--json]
  Prints installs, sessions, events, adverts and revenue per day, the level funnel, retention by
  Dx and Dy, the A/B tests' variant splits with the level reached, and the events per name with
  the gaps in their numbering. Each figure is one SQL query run in DB, which must exist.
  --html OUT.html   also writes the report as one self-contained page with charts and tables
  --json            prints the report as data instead of text
)"},
};

// Written by the signal handler and read by Serve's loop. This type is one a handler may store to,
// and volatile makes the loop read it again on each turn.
volatile std::sig_atomic_t s_Stop = 0;

// Sets a flag and nothing more, because a handler can interrupt the program in the middle of an
// allocation or a print. The actual shutdown is done by Serve.
void OnSignal(int)
{
    s_Stop = 1;
}

// For mistakes on the command line: returns 2, where failures while running return 1. An empty or
// unknown command is not found in the map and gets the general usage instead of its own help.
int Fail(const std::string& message, const std::string& command = "")
{
    auto help = COMMAND_HELP.find(command);
    std::fprintf(stderr, "lumenlink-collector: %s\n%s", message.c_str(),
                 help == COMMAND_HELP.end() ? USAGE : help->second.c_str());
    return 2;
}

void Log(const std::string& line)
{
    std::time_t now = std::time(nullptr);
    char stamp[32];
    // UTC, as the closing Z says. The stamp takes 20 characters and the terminator, which fits the
    // 32 bytes.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    std::printf("lumenlink-collector %s: %s\n", stamp, line.c_str());
    // Output to a pipe or a file is held in a buffer, so without the flush a minute line could
    // show up much later.
    std::fflush(stdout);
}

// Splits at commas and drops empty items: "a,,b" gives a and b. A null text, which getenv returns
// for an unset variable, gives an empty list. Spaces are kept as part of an item.
std::vector<std::string> SplitList(const char* text)
{
    std::vector<std::string> out;
    std::stringstream in(text ? text : "");
    std::string item;
    while (std::getline(in, item, ','))
    {
        if (!item.empty())
        {
            out.push_back(item);
        }
    }
    return out;
}

// The configuration file and the environment; throws naming the file and member at fault.
ServerOptions ReadOptions(const std::string& path)
{
    ServerOptions options;
    // Set before the file is read, so the file's value replaces it and a missing file or member
    // leaves it standing.
    options.installBatchesPerMinute = SERVE_BATCHES_PER_MINUTE;
    if (!path.empty())
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            throw std::runtime_error("cannot read the configuration " + path);
        }
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions switched off, a syntax error yields a discarded value, which is not an
        // object. The check below therefore catches both broken JSON and a valid list or number.
        Json config = Json::parse(text.str(), nullptr, false);
        if (!config.is_object())
        {
            throw std::runtime_error(path + ": not a JSON object");
        }
        // Reads one optional list: a missing member gives an empty list, while a wrong type or an
        // empty entry throws, so that a mistyped configuration stops the start instead of being
        // passed over.
        auto strings = [&](const char* member)
        {
            std::vector<std::string> out;
            if (!config.contains(member))
            {
                return out;
            }
            if (!config[member].is_array())
            {
                throw std::runtime_error(path + ": " + member + " is not a list of strings");
            }
            for (const Json& v : config[member])
            {
                if (!v.is_string() || v.get_ref<const std::string&>().empty())
                {
                    // The value itself may be a key: only its place is named.
                    throw std::runtime_error(path + ": " + member + " holds an empty or non-string entry");
                }
                out.push_back(v.get<std::string>());
            }
            return out;
        };
        options.writeKeys = strings("writeKeys");
        options.corsOrigins = strings("corsOrigins");
        if (config.contains("installBatchesPerMinute"))
        {
            // Zero is allowed and so are fractions; only negative numbers and other types are
            // refused.
            if (!config["installBatchesPerMinute"].is_number() ||
                config["installBatchesPerMinute"].get<double>() < 0)
            {
                throw std::runtime_error(path + ": installBatchesPerMinute is not a number from 0");
            }
            options.installBatchesPerMinute = config["installBatchesPerMinute"].get<double>();
        }
        if (config.contains("connectionsPerPeer"))
        {
            // The parser marks whole numbers from 0 as unsigned, so -1 and 2.5 fail the first
            // test, and 0 fails the second.
            if (!config["connectionsPerPeer"].is_number_unsigned() ||
                config["connectionsPerPeer"].get<unsigned>() == 0)
            {
                throw std::runtime_error(path + ": connectionsPerPeer is not a whole number from 1");
            }
            options.connectionsPerPeer = config["connectionsPerPeer"].get<unsigned>();
        }
    }
    // The environment adds to the lists from the file and does not replace them, so a key from
    // either place is kept.
    for (auto& key : SplitList(std::getenv("LUMENLINK_COLLECTOR_WRITE_KEYS")))
    {
        options.writeKeys.push_back(key);
    }
    for (auto& origin : SplitList(std::getenv("LUMENLINK_COLLECTOR_CORS_ORIGINS")))
    {
        options.corsOrigins.push_back(origin);
    }
    return options;
}

// The address as it may be printed: a password written into it is hidden.
std::string Printable(const std::string& db)
{
    if (!IsPostgresUrl(db))
    {
        return db;
    }
    std::string out = db;
    // The search starts behind the scheme, whose own colon would otherwise be taken for the one
    // before the password.
    size_t scheme = out.find("://") + 3;
    size_t at = out.find('@', scheme);
    size_t colon = out.find(':', scheme);
    // Only a colon before the @ separates a user from a password. USER:PASS@HOST:PORT becomes
    // USER:***@HOST:PORT, while in USER@HOST:PORT the first colon comes after the @ and the port
    // stays readable.
    if (at != std::string::npos && colon < at)
    {
        out.replace(colon + 1, at - colon - 1, "***");
    }
    // The password may also be a query parameter. This looks in the text as already changed, since
    // the first replacement can shift positions. The 9 is the length of "password=", so
    // "password=abc&x=1" becomes "password=***&x=1".
    size_t password = out.find("password=");
    if (password != std::string::npos)
    {
        size_t end = out.find('&', password);
        out.replace(password + 9, (end == std::string::npos ? out.size() : end) - password - 9, "***");
    }
    return out;
}

// So that thousands of idle peers cost connections, not refusals at the descriptor limit.
void RaiseDescriptorLimit()
{
    // A process may raise its soft limit up to the hard one without special rights. If either call
    // fails, the server simply runs with the limit it had.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Runs the server until a signal comes. Returns 2 for a bad address, 1 when listening fails and 0
// after an orderly stop. The storage is borrowed and must outlive the call.
int Serve(Storage& storage, const std::string& db, const std::string& listen, const ServerOptions& options)
{
    // The last colon is the one before the port, so an IPv6 address such as [::1]:8750 splits
    // correctly. A missing colon gives -1 and a port without leading digits gives 0, and both are
    // refused below.
    size_t colon = listen.rfind(':');
    int port = colon == std::string::npos ? -1 : std::atoi(listen.c_str() + colon + 1);
    if (port <= 0 || port > 65535)
    {
        return Fail("--listen wants HOST:PORT, got " + listen, "serve");
    }
    std::string host = listen.substr(0, colon);
    // The brackets only mark off an IPv6 address from its port: [::1] is passed on as ::1.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    {
        host = host.substr(1, host.size() - 2);
    }
    RaiseDescriptorLimit();
    // The signals wait for the main thread, which checks them between minute lines.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a connection the peer has closed raises SIGPIPE, which by default ends the
    // process. Ignored, it leaves the write to fail with an error for that connection alone.
    std::signal(SIGPIPE, SIG_IGN);
    Server server(storage, options);
    if (server.Start(host, port) < 0)
    {
        std::fprintf(stderr, "lumenlink-collector: cannot listen on %s: %s\n", listen.c_str(),
                     server.Error().c_str());
        return 1;
    }
    std::printf("lumenlink-collector: serving %s into %s\n", listen.c_str(), Printable(db).c_str());
    if (options.writeKeys.empty())
    {
        std::printf("lumenlink-collector: no write keys configured: every batch is taken\n");
    }
    std::fflush(stdout);
    MinuteLog log(server.Counts(), Clock::now());
    while (!s_Stop)
    {
        // A fifth of a second: short enough for a stop to be noticed promptly, long enough to cost
        // next to nothing. Poll gives an empty line whenever there is nothing to print.
        timespec tick{0, 200'000'000};
        nanosleep(&tick, nullptr);
        if (std::string line = log.Poll(Clock::now()); !line.empty())
        {
            Log(line);
        }
    }
    // Stopped here, while the storage that main owns is still open.
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
    {
        std::string all = USAGE;
        for (const auto& [name, text] : COMMAND_HELP)
        {
            all += "\n" + text;
        }
        // Help that was asked for goes to stdout with exit code 0. A call without arguments is a
        // mistake, so the same text goes to stderr with code 2.
        std::fputs(all.c_str(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    if (!COMMAND_HELP.contains(command))
    {
        return Fail("unknown command " + command);
    }
    std::string db;
    std::string listen = "127.0.0.1:8750";
    std::string config;
    std::string html;
    bool json = false;
    // An option with a value takes the next argument through ++i. An option of the other command,
    // or one whose value is missing, matches no branch and ends in the error, so "report --listen
    // X" is refused.
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h")
        {
            std::fputs(COMMAND_HELP.at(command).c_str(), stdout);
            return 0;
        }
        if (a == "--db" && hasValue)
        {
            db = args[++i];
        }
        else if (a == "--listen" && hasValue && command == "serve")
        {
            listen = args[++i];
        }
        else if (a == "--config" && hasValue && command == "serve")
        {
            config = args[++i];
        }
        else if (a == "--html" && hasValue && command == "report")
        {
            html = args[++i];
        }
        else if (a == "--json" && command == "report")
        {
            json = true;
        }
        else
        {
            return Fail("unknown or incomplete option " + a, command);
        }
    }
    if (db.empty())
    {
        return Fail("--db DB is required", command);
    }
    try
    {
        if (command == "serve")
        {
            // Read before the storage is opened, so a faulty configuration ends the run before a
            // database is touched.
            ServerOptions options = ReadOptions(config);
            std::unique_ptr<Storage> storage = OpenStorage(db, true);
            return Serve(*storage, db, listen, options);
        }
        // The flag is false here and true for serve: a report needs a database that exists, while
        // serve may create one.
        std::unique_ptr<Storage> storage = OpenStorage(db, false);
        Json report = storage->Report();
        std::cout << (json ? report.dump(2) + "\n" : ReportText(report));
        // The page is made from the same report object as the printed text, so the two show the
        // same figures.
        if (!html.empty())
        {
            std::ofstream out(html, std::ios::binary);
            out << ReportHtml(report);
            // A failed open leaves the stream in a failed state, so this one check covers that
            // case too.
            if (!out)
            {
                std::fprintf(stderr, "lumenlink-collector: cannot write %s\n", html.c_str());
                return 1;
            }
        }
        return 0;
    }
    catch (const std::exception& e)
    {
        // Errors thrown by the configuration, the storage or the report end here with exit code 1.
        std::fprintf(stderr, "lumenlink-collector: %s\n", e.what());
        return 1;
    }
}
