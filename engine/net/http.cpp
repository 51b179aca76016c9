#include "engine/net/http.h"

#include <curl/curl.h>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/net/download_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define WENDLOW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WENDLOW_LEAK_CHECKED 1
#endif
#endif

#ifdef WENDLOW_LEAK_CHECKED
// A name lookup that a cancelled request leaves running (see CURLOPT_QUICK_EXIT below) may still hold the
// C library's resolver buffer when the process exits; that is the library's, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__res_context_send\nleak:res_context_send\n";
}
#endif

namespace engine {

namespace {

// An HTTP method token (RFC 9110); anything else would be written into the request line verbatim.
bool isMethodToken(std::string_view method) {
    if (method.empty() || method.size() > 32) return false;
    for (unsigned char c : method) {
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum &&
            std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos)
            return false;
    }
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Each segment of a download name must be a plain file name, so server-supplied names cannot climb out
// of the folder or name odd files.
bool isSafeRelativeName(std::string_view name) {
    if (name.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view segment =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (!isSafeFileName(segment)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

struct Http::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* requestHeaders = nullptr;
    HttpListener listener;
    ScopeHandle scope = kNoOwner;
    HttpResponse response;
    std::string earlyError;  // set when it never started; reported at the next update()
    std::string fileName;
    std::unique_ptr<DownloadFile> file;  // downloads only
    size_t maxBytes = kHttpDefaultMaxBytes;
    bool writeFailed = false;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    // The owner takes the handle out of the multi handle first.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(requestHeaders);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (n > self->maxBytes - self->response.bytes) {
            self->tooLarge = true;
            return 0;  // makes libcurl stop with a write error
        }
        self->response.bytes += n;
        if (self->file) {
            if (!self->file->write(std::string_view(data, n))) {
                self->writeFailed = true;
                return 0;  // makes libcurl stop with a write error
            }
        } else {
            self->response.body.append(data, n);
        }
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        size_t n = size * count;
        self->response.headers.addRawLine(std::string_view(data, n));
        return n;
    }

    // Returns an error text, or "" when the handle is ready to go.
    std::string setUp(std::string_view url, std::string_view method, const HttpOptions& options,
                      bool plainHttpRedirects) {
        if (!isMethodToken(method)) return "bad request method";
        easy = curl_easy_init();
        if (!easy) return "cannot start request";

        bool ok = true;
        auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
        set(curl_easy_setopt(easy, CURLOPT_URL, std::string(url).c_str()));
        set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        // A redirect never drops TLS; it leads to plain http only from plain http, and only where allowed.
        const bool plainToPlain = plainHttpRedirects && startsWithNoCase(url, "http://");
        set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, plainToPlain ? "http,https" : "https"));
        set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
        set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        // Cancelling a request whose host name is still being looked up would otherwise wait for the
        // lookup (seconds with a slow name server), freezing the frame or the exit; the lookup thread is
        // left to finish on its own and frees itself.
        set(curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L));
        long timeout = options.timeoutMs > 0 ? options.timeoutMs : kHttpDefaultTimeoutMs;
        set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout));
        // Refuses an announced length over the cap before any byte; onBody enforces it for the rest.
        set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes)));
        set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer));
        set(curl_easy_setopt(easy, CURLOPT_PRIVATE, this));
        set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody));
        set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
        set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader));
        set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));

        if (method == "GET" && options.body.empty()) {
            set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
        } else if (method == "HEAD") {
            set(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
        } else {
            if (method == "POST" || !options.body.empty()) {
                set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                     static_cast<curl_off_t>(options.body.size())));
                set(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, options.body.c_str()));
            }
            if (method != "POST")
                set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, std::string(method).c_str()));
        }

        for (const auto& [name, value] : options.headers) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* grown = curl_slist_append(requestHeaders, line.c_str());
            if (!grown) return "cannot start request";
            requestHeaders = grown;
        }
        if (requestHeaders) set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders));
        return ok ? "" : "cannot start request";
    }
};

Http::Http(Files& files, Guard& guard, Log& log, Scopes& scopes)
    : files_(files), guard_(guard), log_(log), scopes_(scopes) {
    scopes_.attach(*this);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) log_.print("network: cannot start the HTTP client");
}

Http::~Http() {
    scopes_.detach(*this);
    cancelAll();
    if (multi_) curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

HttpRequestId Http::request(std::string_view url, std::string_view method, HttpListener listener,
                            HttpOptions options) {
    if (options.maxBytes == 0) options.maxBytes = kHttpDefaultMaxBytes;
    return start(url, method, std::move(listener), std::move(options), std::nullopt, "");
}

HttpRequestId Http::download(std::string_view url, std::string_view method, HttpListener listener,
                             HttpOptions options, std::string_view fileName, BaseDir dir) {
    std::optional<std::filesystem::path> target;
    std::string error;
    if (dir == BaseDir::Resource) {
        error = "cannot download into the resource directory";
    } else if (!isSafeRelativeName(fileName) || !(target = files_.pathForFile(fileName, dir))) {
        error = "bad file name: " + std::string(fileName);
    }
    if (options.maxBytes == 0) options.maxBytes = kHttpDefaultDownloadMaxBytes;
    return start(url, method, std::move(listener), std::move(options), target, error);
}

HttpRequestId Http::start(std::string_view url, std::string_view method, HttpListener listener,
                          HttpOptions options, const std::optional<std::filesystem::path>& target,
                          std::string earlyError) {
    if (!scopes_.isOpen(options.scope)) return 0;
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->listener = std::move(listener);
    t->maxBytes = options.maxBytes;
    t->scope = options.scope;
    if (earlyError.empty() && !multi_) earlyError = "cannot start request";
    if (earlyError.empty()) earlyError = t->setUp(url, method, options, plainHttpRedirects_);
    if (earlyError.empty() && target) {
        t->fileName = target->filename().string();
        t->file = std::make_unique<DownloadFile>();
        if (!t->file->open(*target, earlyError)) t->file.reset();
    }
    if (earlyError.empty() && curl_multi_add_handle(multi_, t->easy) != CURLM_OK)
        earlyError = "cannot start request";
    if (!earlyError.empty()) {
        if (t->easy) curl_easy_cleanup(t->easy);
        t->easy = nullptr;
        t->file.reset();
        t->earlyError = std::move(earlyError);
    }
    HttpRequestId id = t->id;
    transfers_.emplace(id, std::move(t));
    return id;
}

bool Http::cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return false;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    if (t->easy) curl_multi_remove_handle(multi_, t->easy);
    return true;
}

void Http::closeScope(ScopeHandle scope) {
    std::vector<HttpRequestId> owned;
    for (const auto& [id, t] : transfers_)
        if (t->scope == scope) owned.push_back(id);
    for (HttpRequestId id : owned) cancel(id);
}

void Http::cancelAll() {
    while (!transfers_.empty()) cancel(transfers_.begin()->first);
}

void Http::update() {
    // Everything that finished is gathered before any listener runs, so a listener may start or cancel
    // requests freely: each delivery looks its request up again.
    std::vector<std::pair<HttpRequestId, int>> finished;
    bool running = false;
    for (const auto& [id, t] : transfers_) {
        if (t->easy)
            running = true;
        else
            finished.emplace_back(id, CURLE_OK);
    }
    if (running) {
        int stillRunning = 0;
        CURLMcode code = curl_multi_perform(multi_, &stillRunning);
        if (code != CURLM_OK) log_.print(std::string("network: ") + curl_multi_strerror(code));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &owner);
            if (owner) finished.emplace_back(reinterpret_cast<Transfer*>(owner)->id, msg->data.result);
        }
    }
    for (const auto& [id, result] : finished) finish(id, result);
}

void Http::finish(HttpRequestId id, int curlResult) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;  // cancelled by an earlier listener of this update
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);

    HttpResponse response = std::move(t->response);
    response.id = id;
    std::string error = t->earlyError;
    if (error.empty()) {
        curl_multi_remove_handle(multi_, t->easy);
        auto code = static_cast<CURLcode>(curlResult);
        if (t->writeFailed) {
            error = "cannot write " + t->fileName;
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error = "answer too large (over " + std::to_string(t->maxBytes) + " bytes)";
        } else if (code != CURLE_OK) {
            error = t->errorBuffer[0] != '\0' ? t->errorBuffer : curl_easy_strerror(code);
        } else {
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            response.status = static_cast<int>(status);
            if (t->file && status >= 200 && status < 300) t->file->commit(error);
        }
    }
    if (!error.empty()) {
        response.isError = true;
        response.errorText = std::move(error);
        response.status = 0;
        response.body.clear();
        response.headers.clear();
    }

    HttpListener listener = std::move(t->listener);
    // The handle and any temporary file are gone before the game sees the answer, so its listener may
    // download to the same name again at once.
    t.reset();
    if (listener) guard_.call("network", [&] { listener(response); });
}

void Http::waitForActivity() {
    for (const auto& [id, t] : transfers_)
        if (!t->easy) return;  // an answer is ready now
    curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
}

bool Http::pumpFor(int maxIterations) {
    for (int i = 0; i < maxIterations && !transfers_.empty(); ++i) {
        waitForActivity();
        update();
    }
    return transfers_.empty();
}

bool Http::pumpUntil(const std::function<bool()>& done, int maxIterations) {
    for (int i = 0; i < maxIterations && !done() && !transfers_.empty(); ++i) {
        waitForActivity();
        update();
    }
    return done();
}

}  // namespace engine
