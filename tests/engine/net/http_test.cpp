#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/net/http_fixture.h"

namespace engine::test {
namespace {

// An error status is still a complete answer: isError stays false and the body is kept, so callers
// have to look at status themselves.
TEST_F(HttpFixture, StatusCodesAreAnswersNotErrors) {
    for (int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        auto r = fetch("/status/" + std::to_string(status));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->isError);
        EXPECT_EQ(r->errorText, "");
        EXPECT_EQ(r->status, status);
        EXPECT_EQ(r->body, "answer " + std::to_string(status));
        EXPECT_EQ(r->bytes, r->body.size());
    }
}

TEST_F(HttpFixture, HeadersAreFoundWhateverTheirCase) {
    auto r = fetch("/headers");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->headers.find("X-Served-By"), "loopback");  // sent as "x-served-by"
    EXPECT_EQ(r->headers.find("CONTENT-TYPE"), "image/png");
    EXPECT_EQ(r->headers.find("content-type"), "image/png");
    EXPECT_FALSE(r->headers.has("X-Missing"));

    // After a redirect the headers are those of the final answer only.
    auto redirected = fetch("/redirect");
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->status, 200);
    EXPECT_EQ(redirected->body, "png");
    EXPECT_EQ(redirected->headers.find("x-served-by"), "loopback");
    // The /redirect answer carried a Location header, so finding one here would mean headers of
    // two answers had been mixed.
    EXPECT_FALSE(redirected->headers.has("Location"));
}

TEST_F(HttpFixture, RequestsCarryMethodHeadersAndBody) {
    struct Case {
        const char* method;
        const char* body;
        const char* answer;
    };
    for (const Case& c : {Case{"GET", "", "GET t1 "}, Case{"POST", "a=1&b=2", "POST t1 a=1&b=2"},
                          Case{"PUT", "{\"k\":1}", "PUT t1 {\"k\":1}"}, Case{"HEAD", "", ""}}) {
        SCOPED_TRACE(c.method);
        auto r =
            fetch("/echo", c.method, {.headers = {{"X-Token", "t1"}}, .body = c.body, .scope = kNoOwner});
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->isError) << r->errorText;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, c.answer);
    }
}

TEST_F(HttpFixture, RefusedRequestsAreErrorsDeliveredLater) {
    struct Case {
        std::string url;
        std::string method;
    };
    const Case cases[] = {
        {"file:///etc/hostname", "GET"},
        {"ftp://127.0.0.1:1/x", "GET"},
        {"gopher://127.0.0.1:1/x", "GET"},
        {server.url("/to-file"), "GET"},  // a redirect may not leave http(s)
        {server.url("/loop"), "GET"},     // endless redirects
        {server.url("/echo"), "GE T"},
        {server.url("/echo"), "GET /x HTTP/1.1\r\nX-Injected: 1\r\n"},
        {"not a url", "GET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.method);
        int calls = 0;
        HttpResponse got;
        http->request(c.url, c.method,
                      [&](const HttpResponse& r) {
                          got = r;
                          ++calls;
                      },
                      {.scope = kNoOwner});
        EXPECT_EQ(calls, 0);  // never inside the call
        http->pumpFor(kPumpLimit);
        ASSERT_EQ(calls, 1);
        EXPECT_TRUE(got.isError);
        EXPECT_NE(got.errorText, "");
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.body, "");
    }
}

TEST_F(HttpFixture, SlowAnswerRunsIntoTheTimeLimit) {
    // The gate stays shut during the test, and would hold the answer for ten seconds, so the 200
    // ms limit ends the request first. The handler is released when TearDown stops the server.
    auto r = fetch("/held/slow", "GET", withTimeout(200));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isError);
    EXPECT_NE(r->errorText.find("timed out"), std::string::npos) << r->errorText;
    EXPECT_EQ(r->status, 0);
}

TEST_F(HttpFixture, DroppedConnectionsAreErrors) {
    RawServer raw;
    std::optional<HttpResponse> got;
    http->request(raw.url("/x"), "GET", [&](const HttpResponse& r) { got = r; }, {.scope = kNoOwner});
    ASSERT_TRUE(http->pumpUntil([&] { return raw.poll(1); }, kPumpLimit));
    raw.closeAll();  // closes without answering
    http->pumpFor(kPumpLimit);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);
    EXPECT_EQ(got->status, 0);

    // Cut off in the middle of the body: no partial body is handed out.
    auto cut = fetch("/cut");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->isError);
    EXPECT_EQ(cut->body, "");
    EXPECT_FALSE(cut->headers.has("Content-Type"));
}

TEST_F(HttpFixture, HugeBodyArrivesWholeWithinItsCap) {
    auto r = fetch("/big", "GET", {.maxBytes = kBigBody, .scope = kNoOwner});
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->isError) << r->errorText;
    const std::string expected = patternBody(kBigBody);
    EXPECT_EQ(r->bytes, expected.size());
    EXPECT_TRUE(r->body == expected);
}

TEST_F(HttpFixture, AnswersOverTheSizeCapAreNetworkErrors) {
    struct Case {
        const char* path;
        size_t maxBytes;  // 0: the default for service answers
    };
    for (const Case& c : {Case{"/big", 0}, Case{"/big", kBigBody - 1}, Case{"/endless", 0},
                          Case{"/endless", 3 * 1024 * 1024}}) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxBytes));
        auto r = fetch(c.path, "GET", {.maxBytes = c.maxBytes, .scope = kNoOwner});
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isError);
        EXPECT_NE(r->errorText.find("too large"), std::string::npos) << r->errorText;
        EXPECT_EQ(r->status, 0);
        EXPECT_EQ(r->body, "");
        EXPECT_LE(r->bytes, c.maxBytes == 0 ? kHttpDefaultMaxBytes : c.maxBytes);
    }
}

TEST_F(HttpFixture, RedirectsLeadOnlyToHttpsUnlessPlainHttpIsAllowed) {
    // The fixture allows plain http (its server speaks nothing else): a redirect keeps to the request's
    // scheme. Without that, every redirect to plain http is refused, to this host or another.
    EXPECT_EQ(fetch("/elsewhere")->status, 200);
    http->setPlainHttpRedirects(false);
    for (const char* path : {"/redirect", "/elsewhere"}) {
        SCOPED_TRACE(path);
        auto r = fetch(path);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->isError);
        EXPECT_EQ(r->body, "");
    }
    EXPECT_EQ(fetch("/headers")->status, 200);  // a plain request itself is still made
}

TEST_F(HttpFixture, SeveralRequestsAreInFlightAtOnce) {
    std::map<HttpRequestId, std::string> answers;
    std::map<HttpRequestId, std::string> expected;
    for (std::string name : {"a", "b", "c", "d"}) {
        HttpRequestId id =
            http->request(server.url("/held/" + name), "GET",
                          [&](const HttpResponse& r) { answers[r.id] = r.body; }, {.scope = kNoOwner});
        expected[id] = "held " + name;
    }
    EXPECT_EQ(http->pendingCount(), 4u);
    // All four wait at the server together.
    ASSERT_TRUE(http->pumpUntil([&] { return server.gate().arrivals() == 4; }, kPumpLimit));
    server.gate().open();
    EXPECT_TRUE(http->pumpFor(kPumpLimit));
    EXPECT_EQ(answers, expected);
}

TEST_F(HttpFixture, CancelledRequestNeverCallsBack) {
    int cancelledCalls = 0;
    HttpRequestId id = http->request(server.url("/held/x"), "GET",
                                     [&](const HttpResponse&) { ++cancelledCalls; }, {.scope = kNoOwner});
    ASSERT_TRUE(http->pumpUntil([&] { return server.gate().arrivals() == 1; }, kPumpLimit));
    EXPECT_TRUE(http->isPending(id));
    EXPECT_TRUE(http->cancel(id));
    EXPECT_FALSE(http->isPending(id));
    EXPECT_FALSE(http->cancel(id));
    server.gate().open();

    // Time passes and other answers arrive; the cancelled one stays silent.
    auto later = fetch("/held/y");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->body, "held y");
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(HttpFixture, CancelInsideAnotherListenerStopsAFinishedRequest) {
    // Both answers are on the client's sockets before the update that reads them, so both requests finish
    // in one update; whichever listener runs first cancels the other.
    RawServer raw;
    HttpRequestId ids[2] = {};
    int calls[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        ids[i] = http->request(raw.url("/" + std::to_string(i)), "GET",
                               [&, i](const HttpResponse&) {
                                   ++calls[i];
                                   http->cancel(ids[1 - i]);
                               },
                               {.scope = kNoOwner});
    ASSERT_TRUE(http->pumpUntil([&] { return raw.poll(2); }, kPumpLimit));
    raw.answerAll("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    http->pumpFor(kPumpLimit);
    EXPECT_EQ(calls[0] + calls[1], 1);
    EXPECT_EQ(http->pendingCount(), 0u);
}

TEST_F(HttpFixture, ListenersMayThrowAndStartRequests) {
    std::vector<std::string> seen;
    http->request(server.url("/status/200"), "GET",
                  [&](const HttpResponse&) {
                      seen.push_back("thrower");
                      throw std::runtime_error("listener failed");
                  },
                  {.scope = kNoOwner});
    http->request(server.url("/status/404"), "GET",
                  [&](const HttpResponse&) {
                      seen.push_back("starter");
                      http->request(server.url("/status/500"), "GET",
                                    [&](const HttpResponse& r) {
                                        seen.push_back("nested " + std::to_string(r.status));
                                    },
                                    {.scope = kNoOwner});
                  },
                  {.scope = kNoOwner});
    EXPECT_TRUE(http->pumpFor(kPumpLimit));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"nested 500", "starter", "thrower"}));
    EXPECT_EQ(guard.errorCount(), 1);
    EXPECT_TRUE(log.capturedContains("listener failed"));
}

TEST_F(HttpFixture, DestroyingTheServiceDropsPendingListeners) {
    int calls = 0;
    http->request(server.url("/held/z"), "GET", [&](const HttpResponse&) { ++calls; }, {.scope = kNoOwner});
    ASSERT_TRUE(http->pumpUntil([&] { return server.gate().arrivals() == 1; }, kPumpLimit));
    http->request("ftp://127.0.0.1:1/", "GET", [&](const HttpResponse&) { ++calls; },
                  {.scope = kNoOwner});  // refused, not yet told
    http.reset();
    server.gate().open();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpFixture, UntrustedCertificateIsRefused) {
    const auto cert = tmp.path() / "cert.pem";
    const auto key = tmp.path() / "key.pem";
    ASSERT_TRUE(writeSelfSignedCertificate(cert, key));
    LoopbackServer tls(cert, key);
    int hits = 0;
    tls.routes().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("secret", "text/plain");
    });
    ASSERT_TRUE(tls.start());
    auto r = fetchUrl(tls.url("/"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isError);
    EXPECT_NE(r->errorText.find("certificate"), std::string::npos) << r->errorText;
    EXPECT_EQ(r->body, "");
    http.reset();  // before the server stops
    tls.stop();
    // The handshake fails before a request is sent, so the handler never runs. The counter is a
    // plain int, which is why it is read only after stop() has joined the server thread.
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace engine::test
