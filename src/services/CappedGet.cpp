/*
 * Sends one GET with a capped body, or hands finish a Connect error before returning when no
 * client can be had.
 */
#include "services/CappedGet.h"

#include <utility>

namespace Korvel
{

void CappedGet(const HttpSource& http, std::string url, size_t maxBodyBytes,
               Engine::HttpClient::Callback finish, const std::function<void()>& onSend)
{
    Engine::HttpClient* client = http ? http() : nullptr;
    if (client == nullptr)
    {
        Engine::HttpResponse none;
        none.error = Engine::HttpError::Connect;
        none.message = "no HTTP client";
        finish(none);
        return;
    }
    Engine::HttpRequestOptions options;
    options.maxResponseBytes = maxBodyBytes;
    if (onSend)
    {
        onSend();
    }
    // url and finish are moved into the call, so neither may be used after it.
    client->Get(std::move(url), std::move(finish), options);
}

} // namespace Korvel
