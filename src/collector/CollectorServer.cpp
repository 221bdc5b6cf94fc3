#include "collector/CollectorServer.h"

#include <httplib.h>

#include <chrono>
#include <thread>

namespace Korvel::Collector
{

Server::Server(EventStore& store) : m_Store(store), m_Http(std::make_unique<httplib::Server>())
{
    // One byte over the cap still arrives, so the store can refuse it with its reason.
    m_Http->set_payload_max_length(MAX_BODY_BYTES + 1);
    // Enough workers that every game on a test bench keeps its connection.
    m_Http->new_task_queue = []
    {
        return new httplib::ThreadPool(WORKERS);
    };
    m_Http->Post("/v1/batch",
                 [this](const httplib::Request& req, httplib::Response& res)
                 {
                     IngestResult result = m_Store.Ingest(req.body);
                     res.status = result.status;
                     res.set_content(result.body.dump(), "application/json");
                 });
    m_Http->set_error_handler(
        [](const httplib::Request&, httplib::Response& res)
        {
            if (res.body.empty())
            {
                std::string reason =
                    res.status == 413 ? "body over the limit of " + std::to_string(MAX_BODY_BYTES) + " bytes"
                                      : "no such address; POST /v1/batch";
                res.set_content(Json{{"error", reason}}.dump(), "application/json");
            }
        });
}

Server::~Server()
{
    Stop();
}

int Server::Start(const std::string& host, int port)
{
    int bound = port == 0 ? m_Http->bind_to_any_port(host) : (m_Http->bind_to_port(host, port) ? port : -1);
    if (bound < 0)
    {
        return -1;
    }
    m_Thread = std::thread([this] { m_Http->listen_after_bind(); });
    // A stop before the listening has begun would be lost (and Stop's join would wait for ever).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_Http->is_running() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
    }
    return bound;
}

bool Server::Listen(const std::string& host, int port)
{
    return m_Http->listen(host, port);
}

void Server::Stop()
{
    m_Http->stop();
    if (m_Thread.joinable())
    {
        m_Thread.join();
    }
}

} // namespace Korvel::Collector
