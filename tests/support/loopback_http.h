#pragma once
// A plain HTTP server on 127.0.0.1 for the game's service tests: the test adds its routes, then starts
// it on a free port. A subclass whose handlers use its own members releases whatever they wait for and
// calls stop() in its destructor, before those members go.

// Debian's libcpp-httplib is built with these options; its header has to see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wendlow::testing {

class LoopbackHttp {
  public:
    LoopbackHttp() {
        // One request per connection: no worker waits on an idle keep-alive connection when the test ends.
        server_.set_keep_alive_max_count(1);
    }
    virtual ~LoopbackHttp() { stop(); }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    httplib::Server& routes() { return server_; }
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // Waits for the worker; harmless when stopped already.
    void stop() {
        if (!thread_.joinable()) return;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// One path of a service: answers with the status and body the test chose, records every request target,
// and can hold requests back until released (a slow server, or one whose answer must arrive late).
class LoopbackEndpoint : public LoopbackHttp {
  public:
    explicit LoopbackEndpoint(const std::string& path) {
        routes().Get(path, [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            targets_.push_back(req.target);
            const bool held = targets_.size() <= heldUntil_;
            if (held) released_.wait_for(lock, std::chrono::seconds(10), [this] { return released_flag_; });
            res.status = held && heldBody_ ? 200 : status_;
            res.set_content(held && heldBody_ ? *heldBody_ : body_, "application/json");
        });
        start();
    }
    ~LoopbackEndpoint() override {
        release();
        stop();
    }

    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // The next `count` requests wait until release(); they then get heldBody (status 200) when given,
    // else the answer set at that time.
    void hold(size_t count, std::optional<std::string> heldBody = std::nullopt) {
        std::lock_guard lock(mutex_);
        heldUntil_ = targets_.size() + count;
        heldBody_ = std::move(heldBody);
        released_flag_ = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_flag_ = true;
        }
        released_.notify_all();
    }
    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool released_flag_ = false;
    size_t heldUntil_ = 0;
    std::optional<std::string> heldBody_;
    int status_ = 200;
    std::string body_ = "{}";
    std::vector<std::string> targets_;
};

}  // namespace wendlow::testing
