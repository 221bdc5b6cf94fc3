/*
 * Answers the collector's HTTP requests on libmicrohttpd's own threads. Start binds the socket and
 * launches the daemon, which calls OnRequest several times per request: the body gathers in a
 * Pending until complete, then Handle turns a plain Request into an Answer that Send queues.
 * Handle goes from path to method, write key, parsing, rate limit and storage, and stops at the
 * first check that fails. Handler threads share the atomic tally, which MinuteLog reads and
 * resets, and the rate-limit buckets, which sit behind a mutex. Stop ends the daemon before the
 * members its handlers use are destroyed.
 */
#include "collector/CollectorServer.h"

#include <microhttpd.h>
#include <netdb.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace Korvel::Collector
{

namespace
{

constexpr const char* BATCH_PATH = "/v1/batch";
constexpr const char* HEALTH_PATH = "/health";
// Bodies up to this size are read (and dropped) past the limit, so the client gets its 413.
constexpr size_t DRAINED_BODY_BYTES = 16 * MAX_BODY_BYTES;

Server::Answer Refusal(int status, const std::string& reason)
{
    return {status, Json{{"error", reason}}.dump(), {}};
}

using Digest = std::array<unsigned char, 32>;

// Keys are compared as digests, so the comparison's time tells nothing of a key's length either.
Digest Sha256(const std::string& text)
{
    // SHA-256 yields 32 bytes, exactly the size of Digest, so keys of differing lengths end up as
    // values of one width that KeyAccepted can compare byte for byte.
    Digest out{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), out.data(), &size, EVP_sha256(), nullptr);
    return out;
}

// A request's state between libmicrohttpd's calls: the body so far.
struct Pending
{
    std::string body;
    bool tooLarge = false;
    // Counts the bytes received, dropped ones included, whereas body.size() stops telling the
    // total once the body has been cleared.
    size_t read = 0;
};

std::string Header(MHD_Connection* connection, const char* name)
{
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? value : "";
}

// The response takes a copy of the body, because the answer may be a temporary that is gone before
// the bytes are sent. Queueing holds a reference of its own, so destroying the response here gives
// up only this function's.
MHD_Result Send(MHD_Connection* connection, const Server::Answer& answer)
{
    MHD_Response* response = MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response)
    {
        return MHD_NO;
    }
    if (!answer.body.empty())
    {
        MHD_add_response_header(response, "Content-Type", "application/json");
    }
    for (const auto& [name, value] : answer.headers)
    {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    MHD_Result result = MHD_queue_response(connection, static_cast<unsigned int>(answer.status), response);
    MHD_destroy_response(response);
    return result;
}

// libmicrohttpd calls this first with *state null and only the headers read, then for the pieces
// of the body, and last with *dataSize at 0, when the answer is due. The Pending made in the first
// call carries the body across the later ones and is freed by OnCompleted.
MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* data, size_t* dataSize, void** state)
{
    auto* pending = static_cast<Pending*>(*state);
    if (!pending)
    {
        pending = new Pending;
        *state = pending;
        std::string length = Header(connection, "Content-Length");
        if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > DRAINED_BODY_BYTES)
        {
            // Refused before the body is read (libmicrohttpd closes the connection after it):
            // a client still writing may not see the answer, so this is for bodies far over.
            pending->tooLarge = true;
            return Send(connection, Refusal(413, "body of " + length + " bytes is over the limit of " +
                                                     std::to_string(MAX_BODY_BYTES)));
        }
        return MHD_YES;
    }
    if (*dataSize > 0)
    {
        // Up to MAX_BODY_BYTES the body is kept; past that, up to sixteen times as much is read
        // and dropped; beyond that the connection ends. Setting *dataSize to 0 tells libmicrohttpd
        // that the whole piece was taken, as bytes left over would be offered again.
        pending->read += *dataSize;
        if (pending->read > DRAINED_BODY_BYTES)
        {
            return MHD_NO; // a body without end (chunked): the connection is closed
        }
        if (pending->body.size() + *dataSize > MAX_BODY_BYTES)
        {
            pending->tooLarge = true;
            pending->body.clear();
        }
        else if (!pending->tooLarge)
        {
            pending->body.append(data, *dataSize);
        }
        *dataSize = 0;
        return MHD_YES;
    }
    if (pending->tooLarge)
    {
        return Send(connection,
                    Refusal(413, "body over the limit of " + std::to_string(MAX_BODY_BYTES) + " bytes"));
    }
    Server::Request request{method, url, Header(connection, "Origin"), Header(connection, "X-Write-Key"),
                            std::move(pending->body)};
    return Send(connection, static_cast<Server*>(self)->Handle(request));
}

void OnCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode)
{
    delete static_cast<Pending*>(*state);
    *state = nullptr;
}

} // namespace

std::string MinuteLog::Poll(Clock::time_point now)
{
    if (now - m_Last < std::chrono::minutes(1))
    {
        return {};
    }
    // The minute restarts from this call, not from when it was due: after a start at 0:00, a poll
    // at 1:10 returns a line and the next comes no sooner than 2:10.
    m_Last = now;
    // Each exchange reads and zeroes its counter in one step, so a count added meanwhile falls
    // into this line or the next and is not lost. The three are taken one after another, so one
    // batch's accepted and duplicate counts may land in different lines.
    int64_t accepted = m_Tally.accepted.exchange(0);
    int64_t duplicates = m_Tally.duplicates.exchange(0);
    int64_t refused = m_Tally.refused.exchange(0);
    return "last minute: " + std::to_string(accepted) + " events accepted, " + std::to_string(duplicates) +
           " duplicates, " + std::to_string(refused) + " batches refused";
}

// The storage is held by reference and must outlive the server.
Server::Server(Storage& storage, ServerOptions options) : m_Storage(storage), m_Options(std::move(options))
{
}

Server::~Server()
{
    Stop();
}

// With no keys configured every request passes. Otherwise the loop runs through the whole list
// without stopping at a match, so its time does not show which entry matched. An empty key is
// turned down at the end whatever the list holds.
bool Server::KeyAccepted(const std::string& key) const
{
    if (m_Options.writeKeys.empty())
    {
        return true;
    }
    Digest given = Sha256(key);
    bool match = false;
    for (const std::string& accepted : m_Options.writeKeys)
    {
        Digest want = Sha256(accepted);
        match |= CRYPTO_memcmp(given.data(), want.data(), given.size()) == 0;
    }
    return match && !key.empty();
}

bool Server::OriginAllowed(const std::string& origin) const
{
    const auto& list = m_Options.corsOrigins;
    return !origin.empty() && (std::find(list.begin(), list.end(), origin) != list.end() ||
                               std::find(list.begin(), list.end(), "*") != list.end());
}

// A token bucket per install: a batch costs one token, and tokens come back at the configured rate
// up to one minute's worth. At 120 a minute an empty bucket has its next token after half a
// second, and after a silent minute it holds 120 again. A rate of zero or below switches the limit
// off and keeps no buckets.
bool Server::TakeToken(const std::string& install)
{
    const double rate = m_Options.installBatchesPerMinute;
    if (rate <= 0.0)
    {
        return true;
    }
    Clock::time_point now = m_Options.now();
    std::lock_guard lock(m_BucketMutex);
    auto [it, fresh] = m_Buckets.try_emplace(install, Bucket{rate, now});
    Bucket& bucket = it->second;
    double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.last).count();
    bucket.tokens = std::min(rate, bucket.tokens + minutes * rate);
    bucket.last = now;
    // Buckets that have refilled tell nothing: drop them now and then so the map stays small.
    if (fresh && m_Buckets.size() > 100000)
    {
        // A bucket that would be full by now behaves just like a new one, so forgetting it changes
        // no decision. At a rate of 120, one with 60 tokens last touched 30 seconds ago counts as
        // 60 + 0.5 * 120 = 120 and goes.
        std::erase_if(
            m_Buckets,
            [&](const auto& entry)
            {
                return entry.second.tokens +
                           std::chrono::duration<double, std::ratio<60>>(now - entry.second.last).count() *
                               rate >=
                       rate;
            });
        // The bucket added above was itself full and has just been erased, so the old iterator and
        // reference are dead; it is inserted anew before use.
        it = m_Buckets.try_emplace(install, Bucket{rate, now}).first;
    }
    Bucket& current = it->second;
    if (current.tokens < 1.0)
    {
        return false;
    }
    current.tokens -= 1.0;
    return true;
}

Server::Answer Server::Handle(const Request& request)
{
    const bool cors = OriginAllowed(request.origin);
    // The request's own origin is sent back even when the list holds "*", so the answer differs by
    // origin and Vary tells caches to keep them apart. Refusals of a posted batch pass through
    // here too, since a browser hides an answer without the header from the page.
    auto withCors = [&](Answer answer)
    {
        if (cors)
        {
            answer.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
            answer.headers.emplace_back("Vary", "Origin");
        }
        return answer;
    };
    if (request.path.empty() || request.path.front() != '/')
    {
        return Refusal(400, "bad request line: the target \"" + request.path.substr(0, 100) +
                                "\" does not start with /");
    }
    if (request.path == HEALTH_PATH)
    {
        if (request.method != "GET" && request.method != "HEAD")
        {
            return Refusal(405, "method " + request.method + " not allowed; GET " + HEALTH_PATH);
        }
        return m_Storage.Reachable() ? Answer{200, Json{{"storage", "reachable"}}.dump(), {}}
                                     : Refusal(503, "storage unreachable");
    }
    if (request.path != BATCH_PATH)
    {
        return Refusal(404, "no such address " + request.path.substr(0, 200) + "; POST /v1/batch");
    }
    // A browser sends this preflight without the write key before a cross-origin post that uses
    // X-Write-Key, so it has to be answered ahead of the key check.
    if (request.method == "OPTIONS")
    {
        if (!cors)
        {
            return Refusal(403, "origin not allowed");
        }
        Answer answer = withCors({204, "", {}});
        answer.headers.emplace_back("Access-Control-Allow-Methods", "POST, OPTIONS");
        answer.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type, X-Write-Key");
        answer.headers.emplace_back("Access-Control-Max-Age", "600");
        return answer;
    }
    if (request.method != "POST")
    {
        Answer answer =
            Refusal(405, "method " + request.method.substr(0, 20) + " not allowed; POST /v1/batch");
        answer.headers.emplace_back("Allow", "POST, OPTIONS");
        return withCors(answer);
    }
    if (!KeyAccepted(request.writeKey))
    {
        ++m_Tally.refused;
        return withCors(Refusal(401, request.writeKey.empty() ? "no write key (header X-Write-Key)"
                                                              : "write key not accepted"));
    }
    ParsedBatch parsed = ParseBatch(request.body);
    if (parsed.status != 200)
    {
        ++m_Tally.refused;
        return withCors(Refusal(parsed.status, parsed.error));
    }
    // The install is known only after parsing, so the limit comes after it: a batch that fails to
    // parse costs no token, while one that the storage then fails has spent its token.
    if (!TakeToken(parsed.batch.install))
    {
        ++m_Tally.refused;
        Answer answer = Refusal(429, "install " + parsed.batch.install.substr(0, 64) + " sends over " +
                                         std::to_string(static_cast<int>(m_Options.installBatchesPerMinute)) +
                                         " batches a minute");
        answer.headers.emplace_back("Retry-After", "30");
        return withCors(answer);
    }
    try
    {
        StoreCounts counts = m_Storage.Store(parsed.batch);
        m_Tally.accepted += counts.accepted;
        m_Tally.duplicates += counts.duplicates;
        return withCors(
            {200, Json{{"accepted", counts.accepted}, {"duplicates", counts.duplicates}}.dump(), {}});
    }
    catch (const std::exception& e)
    {
        // A storage failure becomes an answer here instead of unwinding into libmicrohttpd's C
        // code. Store threw before returning counts, so only the refused tally moves.
        ++m_Tally.refused;
        return withCors(Refusal(500, std::string("store: ") + e.what()));
    }
}

int Server::Start(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
    {
        m_Error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return -1;
    }
    // Only the first address found is tried. The chain below stops at the first call that fails,
    // so errno belongs to that call; it is copied before freeaddrinfo or close can change it.
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    // SO_REUSEADDR only (no SO_REUSEPORT): a second collector on a port in use fails to bind.
    int one = 1;
    bool bound = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
                 bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, m_Options.backlog) == 0;
    int error = errno;
    freeaddrinfo(found);
    if (!bound)
    {
        m_Error = error == EADDRINUSE ? "address in use" : std::strerror(error);
        if (fd >= 0)
        {
            close(fd);
        }
        return -1;
    }
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    // With port 0 the kernel picks the port, so the number to return is read back from the bound
    // socket.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    int boundPort = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                                        : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // The daemon takes over the listening socket, so its own port argument is left at 0. It passes
    // this to OnRequest as self, and handlers may run before the call even returns.
    m_Daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | (address.ss_family == AF_INET6 ? MHD_USE_IPv6 : 0), 0,
        nullptr, nullptr, &OnRequest, this, MHD_OPTION_LISTEN_SOCKET, fd, MHD_OPTION_THREAD_POOL_SIZE,
        m_Options.threads, MHD_OPTION_CONNECTION_TIMEOUT, m_Options.idleTimeoutSeconds,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, m_Options.connectionsPerPeer, MHD_OPTION_CONNECTION_LIMIT,
        m_Options.maxConnections, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, nullptr, MHD_OPTION_END);
    if (!m_Daemon)
    {
        close(fd);
        m_Error = "cannot start the HTTP server";
        return -1;
    }
    m_Socket = fd;
    return boundPort;
}

void Server::Stop()
{
    if (m_Daemon)
    {
        // Waits for the daemon's threads to finish, so no handler touches the server afterwards.
        // Clearing the pointer makes a second Stop, such as the destructor's, do nothing.
        MHD_stop_daemon(m_Daemon);
        m_Daemon = nullptr;
        m_Socket = -1; // closed by the daemon
    }
}

} // namespace Korvel::Collector
