/*
 * Exercises the event bus together with the guard that runs its listeners: registration order,
 * newest-first order, changes to the listener list during a dispatch, and listeners that throw.
 * Listeners append to a shared list of calls, so each expected list shows both who ran and in what
 * order. The last tests use the guard and the debug line formatter directly, without a bus.
 */
#include "engine/core/event_bus.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"

namespace engine {
namespace {

// Declaration order matters: guard is built from log, and bus from guard and scopes, so those must
// come first and are destroyed last.
struct BusFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    Scopes scopes;
    EventBus bus{guard, scopes};
    std::vector<std::string> calls;
    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
    }
};

TEST_F(BusFixture, ListenersRunInOrderAndSeeFields) {
    bus.addEventListener(
        "ping",
        [&](const Value& e) {
            calls.push_back("a" + getString(e, "status"));
            return false;
        },
        kNoOwner);
    bus.addEventListener(
        "ping",
        [&](const Value& e) {
            calls.push_back("b" + getString(e, "name"));
            return true;
        },
        kNoOwner);
    // Only "status" is passed in, yet the second listener reads "ping" from "name": dispatch adds
    // the event's name to the fields. The result is true because that listener returned true; an
    // event with no listeners gives false.
    EXPECT_TRUE(bus.dispatch("ping", {{"status", "refresh"}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"arefresh", "bping"}));
    EXPECT_FALSE(bus.dispatch("nobody"));
}

TEST_F(BusFixture, ListenerMayRemoveItselfAndOthersMidDispatch) {
    // The handles are declared before the listeners because the first lambda captures them by
    // reference and reads them only when the event is dispatched, after they have been assigned.
    ListenerHandle first, second, third;
    first = bus.addEventListener(
        "e",
        [&](const Value&) {
            calls.push_back("first");
            bus.removeEventListener(first);   // itself
            bus.removeEventListener(second);  // a later one: skipped this time
            return false;
        },
        kNoOwner);
    second = bus.addEventListener(
        "e",
        [&](const Value&) {
            calls.push_back("second");
            return false;
        },
        kNoOwner);
    third = bus.addEventListener(
        "e",
        [&](const Value&) {
            calls.push_back("third");
            // A listener added during a dispatch waits for the next one, so "late" is absent from
            // the first list.
            bus.addEventListener(
                "e",
                [&](const Value&) {
                    calls.push_back("late");
                    return false;
                },
                kNoOwner);
            return false;
        },
        kNoOwner);
    bus.dispatch("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    // Removing the third listener leaves only "late" and keeps the next dispatch from adding
    // another copy of it.
    bus.removeEventListener(third);
    bus.dispatch("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    EXPECT_FALSE(bus.removeEventListener(first));  // stale handle is harmless
}

TEST_F(BusFixture, NestedDispatchFromListener) {
    bus.addEventListener(
        "outer",
        [&](const Value&) {
            calls.push_back("outer");
            // The inner event runs to its end inside this call, before the outer dispatch goes on.
            bus.dispatch("inner");
            return false;
        },
        kNoOwner);
    bus.addEventListener(
        "inner",
        [&](const Value&) {
            calls.push_back("inner");
            return false;
        },
        kNoOwner);
    bus.dispatch("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(BusFixture, NewestFirstStopsAtHandled) {
    bus.addEventListener(
        "key",
        [&](const Value&) {
            calls.push_back("old");
            return true;
        },
        kNoOwner);
    auto mid = bus.addEventListener(
        "key",
        [&](const Value&) {
            calls.push_back("mid");
            return true;
        },
        kNoOwner);
    bus.addEventListener(
        "key",
        [&](const Value&) {
            calls.push_back("new");
            return false;
        },
        kNoOwner);
    // "new" returns false, so the search goes on to "mid", which returns true and ends it; "old"
    // is not reached until "mid" has been removed.
    EXPECT_TRUE(bus.dispatchNewestFirst("key"));
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "mid"}));
    bus.removeEventListener(mid);
    calls.clear();
    bus.dispatchNewestFirst("key");
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "old"}));
}

TEST_F(BusFixture, ThrowingListenerIsReportedAndOthersStillRun) {
    std::string reported;
    guard.setListener([&](const UnhandledError& e) {
        reported = e.message;
        return true;
    });
    // The explicit return type is needed: a body that only throws would be deduced as void and not
    // fit a listener that returns bool.
    bus.addEventListener(
        "e", [&](const Value&) -> bool { throw std::runtime_error("boom"); }, kNoOwner);
    bus.addEventListener(
        "e",
        [&](const Value&) {
            calls.push_back("after");
            return false;
        },
        kNoOwner);
    bus.dispatch("e");
    EXPECT_EQ(reported, "boom");
    EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
    EXPECT_EQ(guard.errorCount(), 1);
}

TEST(Guard, UnhandledErrorIsPrinted) {
    Log log;
    log.setSink(nullptr);
    log.startCapture();
    Guard guard(log);
    guard.call("timer", [] { throw std::runtime_error("bad"); });
    EXPECT_TRUE(log.capturedContains("Runtime error in timer: bad"));
    // An int is thrown rather than a std::exception, and the guard still catches it and returns
    // the fallback, 42.
    EXPECT_EQ(guard.call(
                  "x", []() -> int { throw 1; }, 42),
              42);
}

TEST(DebugLine, Format) {
    EXPECT_EQ(formatDebugLine("PLAYROOM", 12, "hello"), "PLAYROOM (12): hello");
}

}  // namespace
}  // namespace engine
