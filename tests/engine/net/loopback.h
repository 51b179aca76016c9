#pragma once
// Loopback servers for the HTTP tests: an HTTP (or TLS) server on 127.0.0.1 on a free port, a gate that
// holds its handlers until the test opens it, and a raw socket server for answers HTTP servers won't give.

// Debian's libcpp-httplib is built with these options; its header has to see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

// Handlers wait in pass() until the test opens the gate (or ten seconds pass, so a broken test ends).
class Gate {
  public:
    void pass();
    void open();
    int arrivals() const { return arrivals_.load(); }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<int> arrivals_{0};
};

class LoopbackServer {
  public:
    // Plain HTTP, or TLS with the given certificate and key files.
    LoopbackServer();
    LoopbackServer(const std::filesystem::path& certificate, const std::filesystem::path& key);
    ~LoopbackServer() { stop(); }

    httplib::Server& routes() { return *server_; }
    Gate& gate() { return gate_; }
    bool start();
    void stop();
    std::string url(const std::string& path) const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    Gate gate_;
    std::thread thread_;
    int port_ = -1;
};

// Accepts connections and reads request heads without blocking, driven from the test's wait loop.
class RawServer {
  public:
    RawServer();
    ~RawServer();
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    // Accepts and reads what has arrived; true once `count` full request heads have been read.
    bool poll(size_t count);
    // Writes the same raw answer on every connection read so far, then closes them all.
    void answerAll(const std::string& raw);
    void closeAll();

  private:
    struct Connection {
        int fd;
        std::string received;
    };
    int listener_ = -1;
    int port_ = -1;
    std::vector<Connection> connections_;
};

// A fresh self-signed certificate for 127.0.0.1 and its private key, written as PEM files.
bool writeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);

}  // namespace engine::test
