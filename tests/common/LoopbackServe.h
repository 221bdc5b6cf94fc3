// Starts a bound loopback server on a thread of its own and returns once it listens. The server's
// stop() does nothing before listening has begun, so a test that ends quickly would otherwise
// leave the thread listening and its join waiting for ever.
#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

namespace Korvel::Testing
{

inline std::thread Serve(httplib::Server& server)
{
    std::thread thread([&server] { server.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
    }
    return thread;
}

} // namespace Korvel::Testing
