#pragma once
// HTTP requests and downloads over libcurl's multi interface, on the caller's thread only. update() (once
// per frame) moves every transfer on without blocking and calls the listeners of those that finished,
// through Guard::call("network", ...). No listener ever runs inside request(), download() or cancel().
//
// Only http and https URLs are fetched; TLS peers and host names are verified. Redirects (at most
// kMaxRedirects of them) are followed only to https, or, where plain http redirects are allowed (loopback
// test servers), from a plain http request to plain http as well. Every request has a time limit (30 s unless
// the options say otherwise) and a size limit on its body (1 MiB for requests, 32 MiB for downloads, unless
// the options say otherwise); running out of either is a network error (isError). A request may belong
// to an owner scope: closing the scope cancels it, and its listener never runs.
// Cancelling never waits, not even for a host name lookup in progress.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scope.h"
#include "engine/files/files.h"
#include "engine/net/http_response.h"

namespace engine {

class Guard;
class Log;

inline constexpr int kHttpDefaultTimeoutMs = 30000;
inline constexpr size_t kHttpDefaultMaxBytes = 1024 * 1024;
inline constexpr size_t kHttpDefaultDownloadMaxBytes = 32 * 1024 * 1024;

struct HttpOptions {
    std::vector<std::pair<std::string, std::string>> headers;  // request headers, sent in this order
    std::string body;                                          // sent when not empty (and always for POST)
    int timeoutMs = kHttpDefaultTimeoutMs;                     // whole request; values <= 0 mean the default
    size_t maxBytes = 0;                                       // body size limit; 0 means the default
    ScopeHandle scope;                                         // the owner; a closed one starts nothing
};

using HttpListener = std::function<void(const HttpResponse&)>;

class Http final : public Scopes::Client {
  public:
    static constexpr long kMaxRedirects = 5;

    Http(Files& files, Guard& guard, Log& log, Scopes& scopes);
    ~Http();  // cancels everything: no listener runs afterwards, no temporary file stays
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // method: "GET", "POST", "HEAD", or another HTTP method token. Returns the request's id; 0 (nothing
    // started, no listener call) when the options' scope is closed.
    HttpRequestId request(std::string_view url, std::string_view method, HttpListener listener,
                          HttpOptions options);

    // Saves the answer's body as fileName (sub-folders allowed, "xpcache/a.png") under the base directory.
    // The file appears only when the request succeeds with a 2xx status; otherwise no file is left and an
    // existing one is untouched. Names with a segment that is not a safe file name (isSafeFileName: "..",
    // ".", empty, separators, control characters), absolute names, a missing folder and the read-only
    // resource directory are reported as errors to the listener at the next update().
    HttpRequestId download(std::string_view url, std::string_view method, HttpListener listener,
                           HttpOptions options, std::string_view fileName, BaseDir dir = BaseDir::Documents);

    // Stops the request; its listener will never run, even when it had already finished and waits for
    // delivery in the current update(). False when the id is not pending.
    bool cancel(HttpRequestId id);
    void cancelAll();
    // Cancels the requests of a scope.
    void closeScope(ScopeHandle scope) override;

    // Lets a plain http request follow redirects to plain http (never from https to http). For test runs
    // that reach a loopback server without TLS.
    void setPlainHttpRedirects(bool allowed) { plainHttpRedirects_ = allowed; }

    bool isPending(HttpRequestId id) const { return transfers_.count(id) != 0; }
    size_t pendingCount() const { return transfers_.size(); }

    // Once per frame: never blocks.
    void update();

    // For tests and tools: waits for network activity (at most 50 ms per step, never a sleep), then
    // update(), up to maxIterations times. pumpFor stops when nothing is pending, pumpUntil when done()
    // holds; both report whether they stopped for that reason.
    bool pumpFor(int maxIterations);
    bool pumpUntil(const std::function<bool()>& done, int maxIterations);

  private:
    struct Transfer;

    HttpRequestId start(std::string_view url, std::string_view method, HttpListener listener,
                        HttpOptions options, const std::optional<std::filesystem::path>& target,
                        std::string earlyError);
    void waitForActivity();
    void finish(HttpRequestId id, int curlResult);

    Files& files_;
    Guard& guard_;
    Log& log_;
    Scopes& scopes_;
    void* multi_ = nullptr;  // CURLM*
    bool plainHttpRedirects_ = false;
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
