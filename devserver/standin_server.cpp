#include "devserver/standin_server.h"

// Debian's libcpp-httplib is built with these options; its header has to see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

namespace wendlow::standin {

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A file name taken from a request path names one file of one folder: no separators, no leading dot.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= 128 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
           });
}

}  // namespace

StandinServer::StandinServer(StandinOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
    // One request per connection: no worker waits on an idle keep-alive connection when the server stops.
    server_->set_keep_alive_max_count(1);
    // httplib's default also sets SO_REUSEPORT, with which a second stand-in would share a busy port
    // silently; a busy port is an error here.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    addRoutes();
}

StandinServer::~StandinServer() {
    stop();
}

bool StandinServer::start() {
    port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                               : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ < 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

void StandinServer::stop() {
    if (!thread_.joinable()) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    server_->stop();
    thread_.join();
}

std::vector<std::string> StandinServer::requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

void StandinServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void StandinServer::note(const std::string& line) {
    std::lock_guard lock(mutex_);
    requests_.push_back(line);
    if (requests_.size() > kKeptRequests) requests_.pop_front();
    if (options_.log) *options_.log << "services: " << line << std::endl;
}

void StandinServer::addRoutes() {
    // A sample answer, its host placeholders filled in.
    auto sample = [this](const std::string& name) {
        return [this, name](const httplib::Request&, httplib::Response& res) {
            auto text = readFile(options_.samples / name);
            if (!text) {
                res.status = 404;
                return;
            }
            res.set_content(replaceAll(*text, "{{HOST}}", host()), "application/json");
        };
    };
    // An image of one resource folder, by the file name at the end of the path.
    auto image = [this](const std::string& folder) {
        return [this, folder](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
            auto bytes = isPlainFileName(name) ? readFile(options_.resources / folder / name) : std::nullopt;
            if (!bytes) {
                res.status = 404;
                return;
            }
            const bool jpeg = name.ends_with(".jpg") || name.ends_with(".jpeg");
            res.set_content(*bytes, jpeg ? "image/jpeg" : "image/png");
        };
    };

    server_->Get("/ads/get_settings_v3.php", sample("ad_settings.json"));
    server_->Get("/get_gdpr_config.php", sample("consent.json"));
    server_->Get("/cooking_games/list.php", sample("crosspromo_list.json"));
    server_->Get("/c/tamiro_rc.php", sample("remote_config.json"));
    // The house-ad service answers by query: the referrer, a statistics ping, the template, else a creative.
    server_->Get("/tamiro_xp.php", [sample](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("cn")) return res.set_content("ok", "text/plain");
        const char* name = req.has_param("ref")   ? "house_referrer.json"
                           : req.has_param("tpl") ? "house_template.json"
                                                  : "house_creative.json";
        sample(name)(req, res);
    });
    server_->Get(R"(/xp/([^/]+))", image("standin"));
    server_->Get(R"(/(?:new_)?icons/([^/]+))", image("cross_v3"));
    // The app's reachability check asks for the remote-config host's root.
    server_->Get(
        "/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });

    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        note(std::to_string(res.status) + " " + req.method + " " + req.target);
    });
}

}  // namespace wendlow::standin
