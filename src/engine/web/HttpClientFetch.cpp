// The HTTP client's transport in the browser: each request is a fetch() of the page, started and
// answered on the main thread, so no worker is needed. The same limits hold as on the desktop:
// the total time-out aborts the fetch, an answer larger than the size cap (announced or arrived)
// is cut off and reported as TooLarge, and Cancel aborts it. Results come back through the
// dispatcher, like the desktop's, so callbacks run from the next Pump.
//
// A fetch cannot tell the connection's set-up from the wait for the answer: the connect time-out
// bounds the wait for the answer's headers, the total time-out the whole transfer.
#include "engine/HttpClient.h"

#include "engine/Log.h"

#include <emscripten.h>

#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

// clang-format off
EM_JS(void, lumen_fetch_start, (uint32_t key, const char* method, const char* url, const char* headers,
                                const char* body, uint32_t bodySize, double connectMs, double totalMs,
                                double maxBytes), {
    const controller = new AbortController();
    const state = { controller: controller, reason: 0, done: false };
    Module.lumenFetches = Module.lumenFetches || new Map();
    Module.lumenFetches.set(key, state);
    const finish = (code, message, status, bytes, headerText) => {
        if (state.done) return;
        state.done = true;
        clearTimeout(state.connectTimer);
        clearTimeout(state.totalTimer);
        Module.lumenFetches.delete(key);
        const size = bytes ? bytes.length : 0;
        const ptr = size ? _malloc(size) : 0;
        if (size) HEAPU8.set(bytes, ptr);
        const msg = allocateUTF8(message || "");
        const hdr = allocateUTF8(headerText || "");
        _lumen_fetch_done(key, code, msg, status, ptr, size, hdr);
    };
    const stop = (reason) => { state.reason = reason; controller.abort(); };
    state.connectTimer = setTimeout(() => stop(2), connectMs);
    state.totalTimer = setTimeout(() => stop(2), totalMs);
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)),
                   signal: controller.signal, redirect: "follow", cache: "no-store" };
    if (bodySize > 0) init.body = HEAPU8.slice(body, body + bodySize);
    let status = 0;
    let headerText = "";
    fetch(UTF8ToString(url), init).then(async (response) => {
        clearTimeout(state.connectTimer);
        status = response.status;
        response.headers.forEach((value, name) => { headerText += name + ": " + value + "\n"; });
        const announced = Number(response.headers.get("content-length") || "0");
        if (announced > maxBytes) { stop(3); throw new Error("too large"); }
        const reader = response.body ? response.body.getReader() : null;
        const parts = [];
        let total = 0;
        while (reader) {
            const { done, value } = await reader.read();
            if (done) break;
            total += value.length;
            if (total > maxBytes) { state.reason = 3; reader.cancel(); throw new Error("too large"); }
            parts.push(value);
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const part of parts) { bytes.set(part, at); at += part.length; }
        finish(0, "", status, bytes, headerText);
    }).catch((error) => {
        if (state.reason === 2) finish(2, "the time-out passed", status, null, headerText);
        else if (state.reason === 3) finish(3, "", status, null, headerText);
        else if (state.reason === 4) finish(5, "cancelled", status, null, headerText);
        else finish(status ? 5 : 1, String(error && error.message ? error.message : error), status, null,
                    headerText);
    });
});

EM_JS(void, lumen_fetch_abort, (uint32_t key), {
    const state = Module.lumenFetches && Module.lumenFetches.get(key);
    if (state && !state.done) {
        state.reason = 4;
        state.controller.abort();
    }
});
// clang-format on

namespace Korvel::Engine
{

struct HttpClient::Job
{
    HttpRequestId id = 0;
    HttpMethod method = HttpMethod::Get;
    std::string url;
};

struct HttpClient::Transfer
{
};

namespace
{

// A fetch in flight: whose request it is and what its answer goes to. Keys are unique across
// every client.
struct Pending
{
    const HttpClient* owner = nullptr;
    HttpRequestId id = 0;
    std::function<void(HttpResponse response)> finish;
};
std::unordered_map<uint32_t, Pending>& Transfers()
{
    static std::unordered_map<uint32_t, Pending> s_Transfers;
    return s_Transfers;
}
// Forgets and aborts the fetches of a client that match.
void AbortWhere(const std::function<bool(const Pending&)>& match)
{
    std::vector<uint32_t> keys;
    for (const auto& [key, pending] : Transfers())
    {
        if (match(pending))
        {
            keys.push_back(key);
        }
    }
    for (uint32_t key : keys)
    {
        Transfers().erase(key);
        lumen_fetch_abort(key);
    }
}
uint32_t s_NextTransfer = 1;

std::string LoggableUrl(std::string_view url)
{
    return std::string(url.substr(0, url.find_first_of("?#")));
}

// The error codes the page's script reports, in the order of HttpError.
HttpError ErrorOfCode(int code)
{
    switch (code)
    {
    case 0:
        return HttpError::None;
    case 1:
        return HttpError::Connect;
    case 2:
        return HttpError::Timeout;
    case 3:
        return HttpError::TooLarge;
    default:
        return HttpError::Other;
    }
}

} // namespace

} // namespace Korvel::Engine

// The page's script hands a finished fetch back here; the body and texts are ours to free.
extern "C" EMSCRIPTEN_KEEPALIVE void lumen_fetch_done(uint32_t key, int code, char* message, int status,
                                                      char* body, uint32_t bodySize, char* headers)
{
    using namespace Korvel::Engine;
    HttpResponse response;
    response.error = ErrorOfCode(code);
    response.message = message ? message : "";
    response.status = status;
    if (response.error == HttpError::None && body)
    {
        response.body.assign(body, bodySize);
    }
    std::string_view text = headers ? headers : "";
    while (!text.empty())
    {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (size_t colon = line.find(": "); colon != std::string_view::npos)
        {
            response.headers.emplace_back(std::string(line.substr(0, colon)),
                                          std::string(line.substr(colon + 2)));
        }
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    std::free(message);
    std::free(body);
    std::free(headers);
    auto found = Transfers().find(key);
    if (found == Transfers().end())
    {
        return; // the client is gone
    }
    auto finish = std::move(found->second.finish);
    Transfers().erase(found);
    finish(std::move(response));
}

namespace Korvel::Engine
{

HttpClient::HttpClient(MainThreadDispatcher& dispatcher, HttpLimits limits)
    : m_Dispatcher(dispatcher), m_Limits(limits)
{
}

HttpClient::~HttpClient()
{
    // Every fetch of this client is aborted and forgotten: no callback runs again.
    AbortWhere([this](const Pending& pending) { return pending.owner == this; });
}

HttpRequestId HttpClient::Send(HttpMethod method, std::string url, std::string body, Callback callback,
                               HttpRequestOptions options)
{
    const HttpRequestId id = m_NextId++;
    HttpLimits limits = m_Limits;
    limits.connectTimeout = options.connectTimeout.value_or(m_Limits.connectTimeout);
    limits.totalTimeout = options.totalTimeout.value_or(m_Limits.totalTimeout);
    limits.maxResponseBytes = options.maxResponseBytes.value_or(m_Limits.maxResponseBytes);
    (*m_Callbacks)[id] = std::move(callback);

    std::string headers = "{";
    for (const auto& [name, value] : options.headers)
    {
        auto quote = [](const std::string& text)
        {
            std::string out = "\"";
            for (char ch : text)
            {
                const auto c = static_cast<unsigned char>(ch);
                if (c == '"' || c == '\\')
                {
                    out += '\\';
                }
                if (c >= 0x20)
                {
                    out += static_cast<char>(c);
                }
            }
            return out + "\"";
        };
        headers += (headers.size() > 1 ? "," : "") + quote(name) + ":" + quote(value);
    }
    headers += "}";

    const uint32_t key = s_NextTransfer++;
    const std::string what =
        std::string("HTTP ") + (method == HttpMethod::Get ? "GET " : "POST ") + LoggableUrl(url);
    const size_t cap = limits.maxResponseBytes;
    Transfers()[key] = Pending{this, id,
                               [this, id, what, cap](HttpResponse response)
                               {
                                   if (response.error == HttpError::TooLarge)
                                   {
                                       response.message = "the answer is larger than " + std::to_string(cap) +
                                                          " bytes; its body was dropped";
                                   }
                                   Deliver(id, std::move(response), what);
                               }};
    lumen_fetch_start(
        key, method == HttpMethod::Get ? "GET" : "POST", url.c_str(), headers.c_str(), body.data(),
        static_cast<uint32_t>(body.size()), static_cast<double>(limits.connectTimeout.count()),
        static_cast<double>(limits.totalTimeout.count()), static_cast<double>(limits.maxResponseBytes));
    return id;
}

void HttpClient::Cancel(HttpRequestId id)
{
    auto found = m_Callbacks->find(id);
    if (found == m_Callbacks->end())
    {
        return;
    }
    Callback callback = std::move(found->second);
    m_Callbacks->erase(found);
    AbortWhere([this, id](const Pending& pending) { return pending.owner == this && pending.id == id; });
    AnswerCancelled(std::move(callback));
}

void HttpClient::Run()
{
}

void HttpClient::Finish(Transfer&, int)
{
}

} // namespace Korvel::Engine
