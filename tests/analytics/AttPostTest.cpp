// The analytics-endpoint post: a form with its five fields in order, to the configured folder.
#include "common/LoopbackServe.h"
#include "engine/HttpClient.h"
#include "services/ServicesFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

namespace Korvel
{
namespace
{

using namespace std::chrono_literals;

class AttPost : public Testing::ServicesTest
{
};

// Posts through the app's own HTTP client to a real loopback server, whose handler copies the
// request for the checks made after it has stopped.
TEST_F(AttPost, SendsTheFiveFieldsInOrderAsAForm)
{
    httplib::Server server;
    std::mutex mutex;
    std::string body;
    std::string type;
    server.Post("/api/sendAnalyticEvent.php",
                [&](const httplib::Request& req, httplib::Response& res)
                {
                    // The handler runs on a server thread while the test owns these strings, so
                    // both sides take the lock.
                    std::lock_guard lock(mutex);
                    body = req.body;
                    type = req.get_header_value("Content-Type");
                    res.set_content("ok", "text/plain");
                });
    // One request per connection: the stop then need not wait out the client's kept-alive socket.
    server.set_keep_alive_max_count(1);
    // The system picks a free port, which must be known before the configuration below can name
    // it.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread = Korvel::Testing::Serve(server);
    beforeLoad = [port](ServicesController& s)
    {
        // The address is only a folder; the handler's path shows that the sender adds the script
        // name to it.
        s.config->attAnalyticsUrl = "http://127.0.0.1:" + std::to_string(port) + "/api/";
    };
    Load();
    services->SendATTAnalytic("att allowed");
    // Ends once no request is in flight, or after 200 waits of at most 20 ms, so a lost answer
    // cannot hang the test.
    for (int i = 0; i < 200 && app->Http().InFlight() > 0; ++i)
    {
        app->Dispatcher().WaitForWork(20ms);
        Step();
    }
    // The stop must come first, since the join waits for the serving thread to finish.
    server.stop();
    thread.join();
    std::lock_guard lock(mutex);
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
    std::vector<std::string> names;
    // Splits the form at each '&' and keeps the part before '=', still percent-encoded, so the
    // order of the fields can be compared.
    for (size_t at = 0; at < body.size();)
    {
        size_t end = body.find('&', at);
        std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        names.push_back(pair.substr(0, pair.find('=')));
        at = end == std::string::npos ? body.size() : end + 1;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"data%5BbundleId%5D", "data%5BeventName%5D", "data%5BdeviceModel%5D",
                                        "data%5BdeviceVersion%5D", "data%5BappVersion%5D"}));
    EXPECT_NE(body.find("att%20allowed"), std::string::npos) << body;
}

} // namespace
} // namespace Korvel
