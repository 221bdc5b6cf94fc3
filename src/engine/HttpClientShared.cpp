// The transport-independent parts of the HTTP client: names, answers, the request forms and the
// delivery of results through the dispatcher (the desktop's libcurl transport and the web's fetch
// transport share them).
#include "engine/HttpClient.h"

#include "engine/Log.h"

#include <algorithm>
#include <cctype>

namespace Korvel::Engine
{

namespace
{

// Header names are stored in lower case, so Header folds the name it is asked for with this before
// comparing.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::string HttpClient::PercentEncode(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
    {
        // Unsigned, so that a byte above 127 still gives table indexes from 0 to 15: "é" in UTF-8
        // is C3 A9 and becomes "%C3%A9". Comparing with fixed ranges also keeps the result
        // independent of the C locale, which isalnum would not.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~')
        {
            out += static_cast<char>(c);
        }
        else
        {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

std::string HttpClient::FormEncode(const std::vector<HttpHeader>& fields)
{
    std::string out;
    for (const auto& [name, value] : fields)
    {
        // Each pair writes at least its "=", so a non-empty result means that a pair came before.
        // A wholly empty field followed by a=1 gives "=&a=1".
        if (!out.empty())
        {
            out += '&';
        }
        out += PercentEncode(name);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

const char* HttpErrorName(HttpError error)
{
    switch (error)
    {
    case HttpError::None:
        return "none";
    case HttpError::Connect:
        return "connect";
    case HttpError::Timeout:
        return "timeout";
    case HttpError::TooLarge:
        return "too large";
    case HttpError::Cancelled:
        return "cancelled";
    case HttpError::Other:
        return "other";
    }
    // Reached only by a value outside the enum.
    return "other";
}

std::string HttpResponse::Failure() const
{
    return error != HttpError::None ? std::string(HttpErrorName(error)) + " " + message
                                    : "status " + std::to_string(status);
}

// The pointer leads into this response and is valid only while its headers stay unchanged, so a
// callback that needs the value later must copy it. Of repeated headers the first to arrive is
// returned; the others are found by walking the list.
const std::string* HttpResponse::Header(std::string_view name) const
{
    const std::string lower = Lower(name);
    for (const auto& [key, value] : headers)
    {
        if (key == lower)
        {
            return &value;
        }
    }
    return nullptr;
}

HttpRequestId HttpClient::Get(std::string url, Callback callback, HttpRequestOptions options)
{
    return Send(HttpMethod::Get, std::move(url), {}, std::move(callback), std::move(options));
}

HttpRequestId HttpClient::PostForm(std::string url, const std::vector<HttpHeader>& fields, Callback callback,
                                   HttpRequestOptions options)
{
    options.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return Send(HttpMethod::Post, std::move(url), FormEncode(fields), std::move(callback),
                std::move(options));
}

HttpRequestId HttpClient::PostJson(std::string url, std::string json, Callback callback,
                                   HttpRequestOptions options)
{
    options.headers.emplace_back("Content-Type", "application/json");
    return Send(HttpMethod::Post, std::move(url), std::move(json), std::move(callback), std::move(options));
}

// The callback has already left the map, so the lookup by id that Deliver relies on cannot guard
// it. The posted task checks instead that the map itself still exists.
void HttpClient::AnswerCancelled(Callback callback)
{
    std::weak_ptr<CallbackMap> alive = m_CallbacksWeak;
    m_Dispatcher.Post(
        [alive, callback = std::move(callback)]
        {
            if (alive.lock() && callback)
            {
                HttpResponse response;
                response.error = HttpError::Cancelled;
                response.message = "cancelled";
                callback(response);
            }
        });
}

// The worker calls this and only copies the weak pointer; it never touches the map. The lookup by
// id happens in the posted task, on the main thread.
void HttpClient::Deliver(HttpRequestId id, HttpResponse response, const std::string& what)
{
    std::weak_ptr<CallbackMap> weak = m_CallbacksWeak;
    m_Dispatcher.Post(
        [weak, id, what, response = std::move(response)]
        {
            // Held until the task ends, so the map survives even if the callback destroys the
            // client.
            std::shared_ptr<CallbackMap> callbacks = weak.lock();
            if (!callbacks)
            {
                return;
            }
            auto found = callbacks->find(id);
            if (found == callbacks->end())
            {
                return; // cancelled while the result was on its way
            }
            // Moved out and erased before the call: the callback may send new requests, which can
            // rehash the map, and cancelling its own id then has no effect.
            Callback callback = std::move(found->second);
            callbacks->erase(found);
            if (response.error != HttpError::None)
            {
                Debug::LogWarning(what + " failed (" + HttpErrorName(response.error) +
                                  "): " + response.message);
            }
            else if (response.status >= 400)
            {
                // Such a status is still an answer: error stays None, and the callback runs with
                // Ok() false.
                Debug::LogWarning(what + " answered " + std::to_string(response.status));
            }
            if (callback)
            {
                callback(response);
            }
        });
}

} // namespace Korvel::Engine
