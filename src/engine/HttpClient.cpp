/*
 * Runs HTTP transfers on a worker thread with libcurl's multi interface. Send and Cancel, called
 * on the main thread, queue work under the mutex and wake the worker. Run turns each Job into a
 * Transfer with its own curl handle, lets curl move them all on, and passes finished ones to
 * Finish, which settles the error and gives the result to Deliver. The callback map belongs to the
 * main thread and the transfer map to the worker, so neither needs the lock.
 */
#include "engine/HttpClient.h"

#include "engine/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Korvel::Engine
{

namespace
{

constexpr const char* ALLOWED_PROTOCOLS = "http,https";
// How long the worker waits for socket activity before it looks at its queues again; a new
// request, a cancel or the shutdown wakes it at once.
constexpr int IDLE_POLL_MS = 1000;

void InitCurlOnce()
{
    // A function-local static is initialised once even when threads race for it, so libcurl is set
    // up once however many clients are made. A failure is remembered too, and later clients throw
    // as well.
    static const CURLcode s_Init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (s_Init != CURLE_OK)
    {
        throw std::runtime_error(std::string("HTTP client: libcurl did not initialise: ") +
                                 curl_easy_strerror(s_Init));
    }
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    {
        text.remove_suffix(1);
    }
    return text;
}

// The address without its query or fragment, which may carry keys: what the log may show.
std::string LoggableUrl(std::string_view url)
{
    return std::string(url.substr(0, url.find_first_of("?#")));
}

// The two size failures are picked out by Finish before it calls this; a body stopped by OnBody
// would otherwise come back as a plain write error and count as Other.
HttpError ErrorOf(CURLcode code)
{
    switch (code)
    {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    default:
        return HttpError::Other;
    }
}

const char* MethodName(HttpMethod method)
{
    return method == HttpMethod::Get ? "GET" : "POST";
}

} // namespace

// A request as the main thread hands it over.
struct HttpClient::Job
{
    HttpRequestId id = 0;
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    std::vector<HttpHeader> headers;
    HttpLimits limits;
};

// A request on the worker: its curl handle and what has arrived so far.
struct HttpClient::Transfer
{
    // Kept for the whole transfer, because curl holds only a pointer to the POST body inside it.
    std::unique_ptr<Job> job;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The handle goes before the header list it points to. It must already be out of the multi
        // set; a null handle, left when curl_easy_init failed, is ignored.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Checked before the append, so the body never grows past the cap. With a cap of 1048576
        // and 1048000 bytes held, a piece of 576 still fits exactly and one of 577 is refused.
        if (self->response.body.size() + bytes > self->job->limits.maxResponseBytes)
        {
            // A short count makes curl end the transfer with a write error.
            self->tooLarge = true;
            return 0;
        }
        self->response.body.append(data, bytes);
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/"))
        {
            // A new answer begins (after a redirect or an interim answer): keep only the last.
            self->response.headers.clear();
        }
        else if (const size_t colon = line.find(':'); colon != std::string_view::npos)
        {
            // Only the first colon splits, so a value may contain more of them. Trim also removes
            // the line ending that curl leaves in: a "Content-Type: text/html" line is stored as
            // "content-type" and "text/html".
            self->response.headers.emplace_back(Lower(Trim(line.substr(0, colon))),
                                                std::string(Trim(line.substr(colon + 1))));
        }
        // Anything but the full count would make curl abort the transfer, so lines that hold no
        // header, such as the blank last one, are accepted too.
        return size * count;
    }
};

HttpClient::HttpClient(MainThreadDispatcher& dispatcher, HttpLimits limits)
    : m_Dispatcher(dispatcher), m_Limits(limits)
{
    InitCurlOnce();
    m_Multi = curl_multi_init();
    if (!m_Multi)
    {
        throw std::runtime_error("HTTP client: libcurl could not make a transfer set");
    }
    // Started last, because Run uses the multi handle from its first pass.
    m_Worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient()
{
    {
        // The lock must be released before the join, as the worker takes it to see the flag. The
        // wakeup then spares a wait of up to IDLE_POLL_MS.
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    curl_multi_wakeup(m_Multi);
    m_Worker.join();
    curl_multi_cleanup(m_Multi);
}

HttpRequestId HttpClient::Send(HttpMethod method, std::string url, std::string body, Callback callback,
                               HttpRequestOptions options)
{
    auto job = std::make_unique<Job>();
    job->id = m_NextId++;
    job->method = method;
    job->url = std::move(url);
    job->body = std::move(body);
    job->headers = std::move(options.headers);
    // Starts from the client's limits and replaces those the options set: with the default limits
    // and a totalTimeout of 30000, the request gets 5000 ms to connect and 30000 in total.
    // maxRedirects has no override per request.
    job->limits = m_Limits;
    job->limits.connectTimeout = options.connectTimeout.value_or(m_Limits.connectTimeout);
    job->limits.totalTimeout = options.totalTimeout.value_or(m_Limits.totalTimeout);
    job->limits.maxResponseBytes = options.maxResponseBytes.value_or(m_Limits.maxResponseBytes);
    const HttpRequestId id = job->id;
    (*m_Callbacks)[id] = std::move(callback);
    {
        std::lock_guard lock(m_Mutex);
        m_NewJobs.push_back(std::move(job));
    }
    curl_multi_wakeup(m_Multi);
    return id;
}

void HttpClient::Cancel(HttpRequestId id)
{
    auto found = m_Callbacks->find(id);
    if (found == m_Callbacks->end())
    {
        return;
    }
    // Taking the callback out of the map is what cancels: a result already posted by Deliver finds
    // no entry and does nothing. The worker is told only so that it can stop the transfer.
    Callback callback = std::move(found->second);
    m_Callbacks->erase(found);
    {
        std::lock_guard lock(m_Mutex);
        m_Cancelled.push_back(id);
    }
    curl_multi_wakeup(m_Multi);
    AnswerCancelled(std::move(callback));
}

// ---- Worker ---------------------------------------------------------------------------------

void HttpClient::Finish(Transfer& transfer, int code)
{
    const auto result = static_cast<CURLcode>(code);
    HttpResponse& response = transfer.response;
    // An answer that failed midway keeps its status, so a response can hold 200 together with
    // TooLarge.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    // Too large either by its announced length or by what arrived.
    response.error =
        transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED ? HttpError::TooLarge : ErrorOf(result);
    if (response.error == HttpError::TooLarge)
    {
        response.message = "the answer is larger than " +
                           std::to_string(transfer.job->limits.maxResponseBytes) +
                           " bytes; its body was dropped";
    }
    else if (response.error != HttpError::None)
    {
        response.message = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(result);
    }
    if (response.error != HttpError::None)
    {
        // A failed answer was cut short somewhere: what arrived of it is never handed on.
        response.body = std::string();
    }
    const std::string what =
        std::string("HTTP ") + MethodName(transfer.job->method) + " " + LoggableUrl(transfer.job->url);
    Deliver(transfer.job->id, std::move(response), what);
}

void HttpClient::Run()
{
    CURLM* multi = m_Multi;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> transfers;
    // Takes a transfer out of the set before its destructor cleans up the handle. Unknown ids are
    // ignored, since a transfer may have finished before its cancel was read.
    auto drop = [&](HttpRequestId id)
    {
        auto found = transfers.find(id);
        if (found != transfers.end())
        {
            curl_multi_remove_handle(multi, found->second->easy);
            transfers.erase(found);
        }
    };

    for (;;)
    {
        std::vector<std::unique_ptr<Job>> jobs;
        std::vector<HttpRequestId> cancelled;
        {
            // Both queues are emptied under one lock and worked on after it, so Send and Cancel
            // never wait for a transfer. Jobs still queued at shutdown are discarded unanswered.
            std::lock_guard lock(m_Mutex);
            if (m_Stopping)
            {
                break;
            }
            jobs.swap(m_NewJobs);
            cancelled.swap(m_Cancelled);
        }
        for (auto& job : jobs)
        {
            auto transfer = std::make_unique<Transfer>();
            transfer->job = std::move(job);
            // Moving the unique_ptr into the map later moves only the pointer, so the addresses
            // given to curl below stay valid.
            Transfer& t = *transfer;
            const Job& j = *t.job;
            t.easy = curl_easy_init();
            if (!t.easy)
            {
                t.response.error = HttpError::Other;
                t.response.message = "libcurl could not make a transfer";
                // Finish needs a handle to question, so this failure is delivered directly.
                Deliver(j.id, std::move(t.response), std::string("HTTP ") + MethodName(j.method));
                continue;
            }
            for (const auto& [name, value] : j.headers)
            {
                t.headerList = curl_slist_append(t.headerList, (name + ": ").append(value).c_str());
            }
            // Bodies go at once, without waiting for an interim answer.
            t.headerList = curl_slist_append(t.headerList, "Expect:");
            curl_easy_setopt(t.easy, CURLOPT_URL, j.url.c_str());
            curl_easy_setopt(t.easy, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
            curl_easy_setopt(t.easy, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
            curl_easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, j.limits.maxRedirects > 0 ? 1L : 0L);
            curl_easy_setopt(t.easy, CURLOPT_MAXREDIRS, j.limits.maxRedirects);
            curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(t.easy, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(t.easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(t.easy, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(j.limits.connectTimeout.count()));
            curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(j.limits.totalTimeout.count()));
            // An announced length over the cap fails before any of the body is read.
            curl_easy_setopt(t.easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(j.limits.maxResponseBytes));
            curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
            curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
            curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(t.easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
            curl_easy_setopt(t.easy, CURLOPT_HEADERDATA, &t);
            curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, t.errorText);
            curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
            if (j.method == HttpMethod::Post)
            {
                // The explicit size keeps a body that contains a zero byte from being cut there.
                curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(j.body.size()));
                curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, j.body.c_str());
            }
            curl_multi_add_handle(multi, t.easy);
            transfers.emplace(j.id, std::move(transfer));
        }
        // Cancels come after adoption: a request sent and cancelled before the worker woke has
        // both entries in this batch, and the other order would find nothing to drop and then run
        // it.
        for (HttpRequestId id : cancelled)
        {
            drop(id);
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
            {
                continue;
            }
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // The message is no longer valid once its handle leaves the set, so the code is copied
            // first. Finish then moves the response away but leaves the job, whose id is needed to
            // drop the transfer.
            const CURLcode code = message->data.result;
            Finish(*transfer, code);
            drop(transfer->job->id);
        }
        // A wakeup sent while the worker was busy above is remembered by curl and ends this wait
        // at once, so no request is left lying.
        curl_multi_poll(multi, nullptr, 0, IDLE_POLL_MS, nullptr);
    }

    // Aborts what is left without delivering it. The handles must leave the set before the map, on
    // return, destroys the transfers.
    for (auto& [id, transfer] : transfers)
    {
        curl_multi_remove_handle(multi, transfer->easy);
    }
}

} // namespace Korvel::Engine
