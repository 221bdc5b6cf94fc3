// The one way the services fetch a small answer: a GET through the HTTP client a source gives at
// the time of the request, with the body capped. No source or no client: the answer is a
// connection error ("no HTTP client"), delivered at once.
#pragma once

#include "engine/HttpClient.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Korvel
{

// Where the HTTP client comes from, asked at each request (so none is made while nothing is
// asked); the client must outlive whoever holds the source.
using HttpSource = std::function<Engine::HttpClient*()>;

// onSend runs just before the request goes out, and not at all when there is no client.
void CappedGet(const HttpSource& http, std::string url, size_t maxBodyBytes,
               Engine::HttpClient::Callback finish, const std::function<void()>& onSend = {});

} // namespace Korvel
