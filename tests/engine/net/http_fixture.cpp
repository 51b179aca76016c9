#include "tests/engine/net/http_fixture.h"
#include "engine/core/scope.h"

#include <algorithm>

namespace engine::test {

namespace fs = std::filesystem;

std::string patternBody(size_t size) {
    std::string body(size, '\0');
    // Steps of 7 visit all 26 letters before repeating, and i / 1024 shifts the sequence by one
    // more letter per 1024 bytes. Byte 0 is 'a', byte 1 is 'h' and byte 1024 is 't' (7169 % 26 =
    // 19), so a lost 1024-byte block shows up in a comparison.
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 1024) % 26);
    return body;
}

void HttpFixture::SetUp() {
    // A server writing to a connection the client already closed must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    log.setSink(nullptr);
    log.startCapture();
    for (auto d : {"docs", "res", "cache", "tmp"}) fs::create_directories(tmp.path() / d);
    http = std::make_unique<Http>(files, guard, log, scopes);
    http->setPlainHttpRedirects(true);  // the loopback server speaks plain http

    auto& r = server.routes();
    r.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("answer " + std::string(req.matches[1]), "text/plain");
    });
    r.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("x-served-by", "loopback");
        res.set_content("png", "image/png");
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + " " + req.get_header_value("X-Token") + " " + req.body, "text/plain");
    };
    r.Get("/echo", echo);
    r.Post("/echo", echo);
    r.Put("/echo", echo);
    r.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("aaid") + "|" + req.get_param_value("v"), "text/plain");
    });
    r.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/headers"); });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    r.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(patternBody(kBigBody), "application/octet-stream");
    });
    // A 200 answer whose body never ends and announces no length.
    r.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            const std::string part(64 * 1024, 'e');
            return sink.write(part.data(), part.size());
        });
    });
    r.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://localhost:" + server.url("/headers").substr(sizeof("http://127.0.0.1")));
    });
    r.Get(R"(/held/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
        server.gate().pass();
        res.set_content("held " + std::string(req.matches[1]), "text/plain");
    });
    // Announces 1000 bytes, sends 400 and drops the connection.
    r.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            std::string part(400, 'c');
            return sink.write(part.data(), part.size());
        });
    });
    // Sends half of its body, waits at the gate, then sends the rest.
    r.Get("/image-halves", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(2000, "image/png", [this](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) server.gate().pass();
            std::string part(1000, offset == 0 ? 'A' : 'B');
            return sink.write(part.data(), part.size());
        });
    });
    r.Get("/image",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("NEW-PNG", "image/png"); });
    ASSERT_TRUE(server.start());
}

void HttpFixture::TearDown() {
    // The client goes first, so no kept-alive connection holds a server thread.
    http.reset();
    server.stop();
}

std::optional<HttpResponse> HttpFixture::fetchUrl(const std::string& url, const std::string& method,
                                                  HttpOptions options) {
    std::optional<HttpResponse> got;
    int calls = 0;
    HttpRequestId id = http->request(
        url, method,
        [&](const HttpResponse& r) {
            got = r;
            ++calls;
        },
        std::move(options));
    http->pumpFor(kPumpLimit);
    // A listener that ran twice would leave got set but calls at 2, so this also catches repeated
    // answers.
    EXPECT_EQ(calls, got ? 1 : 0);
    if (got) {
        EXPECT_EQ(got->id, id);
    }
    return got;
}

std::optional<HttpResponse> HttpFixture::fetch(const std::string& path, const std::string& method,
                                               HttpOptions options) {
    return fetchUrl(server.url(path), method, std::move(options));
}

std::optional<HttpResponse> HttpFixture::downloadTo(const std::string& path, const std::string& fileName,
                                                    HttpOptions options) {
    std::optional<HttpResponse> got;
    http->download(
        server.url(path), "GET", [&](const HttpResponse& r) { got = r; }, std::move(options), fileName,
        BaseDir::Documents);
    http->pumpFor(kPumpLimit);
    return got;
}

HttpOptions withTimeout(int ms) {
    HttpOptions options{.scope = engine::kNoOwner};
    options.timeoutMs = ms;
    return options;
}

std::vector<std::string> HttpFixture::folderEntries(const std::string& folder) const {
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(files.root(BaseDir::Documents) / folder, ec))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine::test
