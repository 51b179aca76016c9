// A host name lookup that does not answer must not hold up the game: cancelling its request (a scene's
// scope closing, the program ending) returns at once. This suite has its own executable because it puts a
// name resolver of its own in front of the system's: one host name stalls until the test lets it go.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/files/files.h"
#include "engine/net/http.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr std::string_view kStalledHost = "stalled-lookup.test";
// Only a safety net: without it a cancel that waits for the lookup would hang the suite for good.
constexpr auto kLongestStall = std::chrono::seconds(20);

struct StalledLookup {
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    bool returned = false;
};

StalledLookup& stall() {
    static StalledLookup* state = new StalledLookup;  // outlives every lookup thread, even at exit
    return *state;
}

using LookupFn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

extern "C" int getaddrinfo(const char* __restrict name, const char* __restrict service,
                           const addrinfo* __restrict hints, addrinfo** __restrict result) {
    if (name && name == kStalledHost) {
        StalledLookup& s = stall();
        std::unique_lock lock(s.mutex);
        s.entered = true;
        s.changed.notify_all();
        s.changed.wait_for(lock, kLongestStall, [&] { return s.released; });
        s.returned = true;
        s.changed.notify_all();
        return EAI_AGAIN;
    }
    static const auto system = reinterpret_cast<LookupFn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(name, service, hints, result);
}

namespace engine::test {
namespace {

TEST(StalledLookup, CancellingARequestDoesNotWaitForItsLookup) {
    wendlow::testing::TempDir tmp;
    Files files{{tmp.path() / "docs", tmp.path() / "res", tmp.path() / "cache", tmp.path() / "tmp"}};
    Log log;
    log.setSink(nullptr);
    Guard guard{log};
    Scopes scopes;
    OwnerScope scene(scopes);
    bool answered = false;
    {
        Http http(files, guard, log, scopes);
        HttpOptions options{.scope = scene.handle()};
        http.request(
            "https://" + std::string(kStalledHost) + "/", "GET",
            [&](const HttpResponse&) { answered = true; }, options);
        http.update();  // starts the lookup on libcurl's resolver thread

        StalledLookup& s = stall();
        {
            std::unique_lock lock(s.mutex);
            ASSERT_TRUE(s.changed.wait_for(lock, kLongestStall, [&] { return s.entered; }));
        }
        scene.close();  // cancels the request
        {
            std::lock_guard lock(s.mutex);
            EXPECT_FALSE(s.returned) << "the cancel waited for the lookup";
        }
        http.update();
    }  // the client goes while the lookup still stalls
    EXPECT_FALSE(answered);

    StalledLookup& s = stall();
    std::unique_lock lock(s.mutex);
    s.released = true;
    s.changed.notify_all();
    s.changed.wait_for(lock, kLongestStall, [&] { return s.returned; });
}

}  // namespace
}  // namespace engine::test
