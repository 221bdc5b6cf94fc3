// The collector's HTTP end over cpp-httplib: POST /v1/batch into an event store, on a thread
// pool of its own. Bad input gets its 400 or 413 and the server goes on.
#pragma once

#include "collector/Collector.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib
{
class Server;
}

namespace Korvel::Collector
{

class Server
{
public:
    static constexpr size_t WORKERS = 64;

    explicit Server(EventStore& store);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port (port 0 = any free one) and serves on a thread; the bound port, or -1.
    int Start(const std::string& host, int port);
    // Serves on the calling thread until Stop (the program's foreground mode); false when the
    // address cannot be bound.
    bool Listen(const std::string& host, int port);
    void Stop();

private:
    EventStore& m_Store;
    std::unique_ptr<httplib::Server> m_Http;
    std::thread m_Thread;
};

} // namespace Korvel::Collector
