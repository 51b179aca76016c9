#pragma once
// A stand-in of the maker's services on 127.0.0.1, for seeing and testing every service without them: ad
// settings, house ads (creative, template, images, statistics and referrer), the consent answer, the
// cross-promotion list and its icons, and the remote switches. The answers are the files of a samples folder,
// read at each request so an edited sample shows on the next one; "{{HOST}}" in them becomes the server's
// own host and port. Images come from the game's generated resource folder.

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace wendlow::standin {

struct StandinOptions {
    std::filesystem::path samples;    // the sample answers (*.json)
    std::filesystem::path resources;  // the generated resource folder: cross_v3/ icons, standin/ images
    int port = 0;                     // 0: any free port
    std::ostream* log = nullptr;      // one line per request when set
};

class StandinServer {
  public:
    explicit StandinServer(StandinOptions options);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; false (with error()) when the port cannot be had.
    bool start();
    void stop();

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string url() const { return "http://" + host(); }
    const std::string& error() const { return error_; }
    // The latest request targets answered (at most kKeptRequests), in order.
    static constexpr size_t kKeptRequests = 1000;
    std::vector<std::string> requests() const;
    // Forgets them: a long run that looks at its heap empties the log as it goes.
    void clearRequests();

  private:
    void addRoutes();
    void note(const std::string& line);

    StandinOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::string error_;
    mutable std::mutex mutex_;
    std::deque<std::string> requests_;  // a long run asks without end
};

}  // namespace wendlow::standin
