#pragma once
// The maker's services on 127.0.0.1 for the service tests: each path answers what the test set (status,
// body, content type), optionally held until the test releases it, and every request target is recorded.
// Paths without an answer get 404.

// Debian's libcpp-httplib is built with these options; its header has to see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/image_bytes.h"

namespace wendlow::testing {

// A small PNG's header: enough for anything that only reads the header before storing the bytes.
inline const std::string kPngBytes = pngHeaderBytes(64, 64);

class ServiceServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/json";
        bool held = false;  // waits for release() after a hold()
    };

    ServiceServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                targets_.push_back(req.target);
                auto it = answers_.find(req.path);
                if (it != answers_.end()) {
                    answer = it->second;
                    found = true;
                }
            }
            if (!found) {
                res.status = 404;
                return;
            }
            if (answer.held) {
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            }
            res.status = answer.status;
            res.set_content(answer.body, answer.type.c_str());
        });
        // One request per connection: no worker waits on an idle keep-alive connection when the test ends.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ServiceServer() {
        release();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    void answer(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void answerJson(const std::string& path, std::string body, bool held = false) {
        answer(path, {200, std::move(body), "application/json", held});
    }
    void answerPng(const std::string& path, bool held = false) {
        answer(path, {200, kPngBytes, "image/png", held});
    }
    // Answers marked held wait from now on, until release().
    void hold() {
        std::lock_guard lock(mutex_);
        released = false;
    }
    // Lets every held answer go, now and until the next hold().
    void release() {
        {
            std::lock_guard lock(mutex_);
            released = true;
        }
        released_.notify_all();
    }

    std::vector<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // The request targets whose path is `path` (the query left on).
    std::vector<std::string> targetsOf(std::string_view path) {
        std::vector<std::string> found;
        for (const std::string& target : targets())
            if (target.substr(0, target.find('?')) == path) found.push_back(target);
        return found;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool released = true;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> targets_;
};

}  // namespace wendlow::testing
