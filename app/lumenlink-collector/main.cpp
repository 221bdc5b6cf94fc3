// lumenlink-collector: receives the game's analytics batches and prints what a studio reads.
#include "collector/Collector.h"
#include "collector/CollectorServer.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

using namespace Korvel::Collector;

constexpr const char* USAGE = R"(Usage:
  lumenlink-collector serve --db FILE [--listen 127.0.0.1:PORT]
      accept analytics batches at POST /v1/batch (default address 127.0.0.1:8750) and store
      every event once in FILE; stops on SIGINT or SIGTERM
  lumenlink-collector report --db FILE [--html OUT.html] [--json]
      print installs and sessions per day, the level funnel, retention by Dx and Dy, adverts and
      revenue per day and the A/B tests' variant splits; --html also writes them as one page
      with charts, --json prints them as data instead of text
)";

// The server to be stopped by a signal. A signal handler receives only the signal's number, so the
// pointer has to be reachable from file scope; it is null until serve has built its server.
Server* s_Server = nullptr;

// Turns SIGINT or SIGTERM into a stop request, so that Listen can return in main and the program
// leaves by its ordinary return, closing server and store on the way.
void OnSignal(int)
{
    if (s_Server)
    {
        s_Server->Stop();
    }
}

// Reports a mistake on the command line together with the usage, and gives exit status 2; a
// failure while working prints its message alone and gives 1.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "lumenlink-collector: %s\n%s", message.c_str(), USAGE);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // A bare call is a mistake: usage on stderr, status 2. Asking for help is not: stdout, status
    // 0.
    if (args.empty() || args[0] == "--help")
    {
        std::fputs(USAGE, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    std::string db;
    std::string listen = "127.0.0.1:8750";
    std::string html;
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // An option that ends the line without its value matches no branch and reaches the last
        // else, so "report --db" is refused as incomplete.
        bool hasValue = i + 1 < args.size();
        if (a == "--db" && hasValue)
        {
            db = args[++i];
        }
        else if (a == "--listen" && hasValue && command == "serve")
        {
            listen = args[++i];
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
            // Options of the other command end here too, such as --json with serve.
            return Fail("unknown or incomplete option " + a);
        }
    }
    if (db.empty())
    {
        return Fail("--db FILE is required");
    }
    try
    {
        EventStore store(db);
        if (command == "serve")
        {
            size_t colon = listen.rfind(':');
            int port = colon == std::string::npos ? -1 : std::atoi(listen.c_str() + colon + 1);
            if (port <= 0 || port > 65535)
            {
                return Fail("--listen wants HOST:PORT, got " + listen);
            }
            Server server(store);
            s_Server = &server;
            std::signal(SIGINT, OnSignal);
            std::signal(SIGTERM, OnSignal);
            std::printf("lumenlink-collector: serving %s into %s\n", listen.c_str(), db.c_str());
            // Listen keeps this thread busy, so without the flush the line could sit in the buffer
            // when stdout is a pipe.
            std::fflush(stdout);
            if (!server.Listen(listen.substr(0, colon), port))
            {
                std::fprintf(stderr, "lumenlink-collector: cannot listen on %s\n", listen.c_str());
                return 1;
            }
            s_Server = nullptr;
            return 0;
        }
        if (command == "report")
        {
            Json report = store.Report();
            std::cout << (json ? report.dump(2) + "\n" : ReportText(report));
            if (!html.empty())
            {
                std::ofstream out(html, std::ios::binary);
                out << ReportHtml(report);
                // A file that did not open leaves the stream failed as well, so one check after
                // writing covers both.
                if (!out)
                {
                    std::fprintf(stderr, "lumenlink-collector: cannot write %s\n", html.c_str());
                    return 1;
                }
            }
            return 0;
        }
        return Fail("unknown command " + command);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "lumenlink-collector: %s\n", e.what());
        return 1;
    }
}
