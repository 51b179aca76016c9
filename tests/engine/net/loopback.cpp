#include "tests/engine/net/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace engine::test {

void Gate::pass() {
    // Counted before the wait, so a test can see that a handler has arrived while it is still
    // held.
    ++arrivals_;
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so a gate that is already open lets the handler
    // through at once. Nothing closes it again.
    opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
}

void Gate::open() {
    {
        // Setting the flag under the lock keeps a waiter from missing the wake-up between its
        // check and its sleep.
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}

LoopbackServer::LoopbackServer(const std::filesystem::path& certificate, const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), scheme_("https") {}

bool LoopbackServer::start() {
    // Binding on the caller's thread means url() has the real port as soon as start() returns. On
    // failure no thread exists, and stop() has nothing to join.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

void LoopbackServer::stop() {
    // Opened first, because a handler still waiting at the gate would hold up the join below. A
    // second stop(), as from the destructor, returns at the joinable check.
    gate_.open();
    if (!thread_.joinable()) return;
    // stop() only takes effect once the accept loop runs; that happens right after the thread starts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    server_->stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

RawServer::RawServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back. If a step fails,
    // port_ stays -1.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
}

RawServer::~RawServer() {
    closeAll();
    if (listener_ >= 0) ::close(listener_);
}

std::string RawServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool RawServer::poll(size_t count) {
    while (true) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // The listener does not block, so this ends the loop once no connection is waiting.
        if (fd < 0) break;
        connections_.push_back({fd, ""});
    }
    size_t complete = 0;
    for (Connection& c : connections_) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(c.fd, buffer, sizeof(buffer), 0)) > 0)
            c.received.append(buffer, static_cast<size_t>(n));
        // A blank line ends a request head. Received text is kept between calls, so a head that
        // arrives in two pieces is still found, and count means the total so far, not new
        // arrivals.
        if (c.received.find("\r\n\r\n") != std::string::npos) ++complete;
    }
    return complete >= count;
}

void RawServer::answerAll(const std::string& raw) {
    for (Connection& c : connections_) {
        size_t sent = 0;
        while (sent < raw.size()) {
            ssize_t n = ::send(c.fd, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
            // Gives up on this connection when the peer has gone or the socket buffer is full, so
            // answers should be short.
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
    }
    closeAll();
}

void RawServer::closeAll() {
    for (Connection& c : connections_) ::close(c.fd);
    // Forgetting the descriptors keeps a later call or the destructor from closing them twice.
    connections_.clear();
}

bool writeSelfSignedCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    X509* x509 = X509_new();
    bool ok = pkey && x509;
    if (ok) {
        // X.509 versions count from zero, so 2 means version 3.
        X509_set_version(x509, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
        X509_gmtime_adj(X509_getm_notBefore(x509), 0);
        X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
        X509_set_pubkey(x509, pkey);
        X509_NAME* name = X509_get_subject_name(x509);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the key signs its own certificate, which makes
        // it self-signed. It is valid for 3600 seconds from now.
        X509_set_issuer_name(x509, name);
        ok = X509_sign(x509, pkey, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* out = std::fopen(certificate.c_str(), "w");
        ok = out && PEM_write_X509(out, x509) == 1;
        // fclose comes first in the condition so that the file is closed even after a failed
        // write; its result also reports data that could not be flushed.
        if (out) ok = std::fclose(out) == 0 && ok;
    }
    if (ok) {
        FILE* out = std::fopen(key.c_str(), "w");
        ok = out && PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        if (out) ok = std::fclose(out) == 0 && ok;
    }
    X509_free(x509);
    EVP_PKEY_free(pkey);
    return ok;
}

}  // namespace engine::test
