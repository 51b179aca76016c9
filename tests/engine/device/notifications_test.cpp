/*
 * Checks that two notification schedulers record what they are asked to do, and that a utility
 * plugin answers from scripted or supplied sources. Android requests arrive as text and are
 * cancelled by a count, while iOS requests carry a number and an options value and are cancelled
 * together. In both, cancelling changes what pending() returns. The utility plugin releases an
 * advertising id only after a request and after the number of reads or updates its script sets.
 */
#include "engine/device/notifications.h"

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/device/native_utils.h"

namespace engine {
namespace {

// The argument of cancelAll() acts as an upper bound on ids: 10 takes 1, 2 and 3 out of the
// pending list and leaves 11.
TEST(AndroidNotificationPlugin, RecordsTextArgumentsAndCancelsByCount) {
    VirtualClock clock(1000.0);
    AndroidNotificationPlugin plugin{clock};
    std::vector<NotificationHandle> handles;
    // The last of the three passes the word nil as its category, which must be stored as ordinary
    // text.
    for (int i = 1; i <= 3; ++i)
        handles.push_back(plugin.schedule(std::to_string(86400 * i), "text " + std::to_string(i),
                                          std::to_string(i), i == 3 ? "nil" : "care"));
    handles.push_back(plugin.schedule("60", "outside", "11", "care"));
    EXPECT_FALSE(handles[0] == handles[1]);
    ASSERT_EQ(plugin.scheduled().size(), 4u);
    const auto& second = plugin.scheduled()[1];
    // Index 1 holds the second turn of the loop, so its delay is 86400 * 2 = 172800, still as
    // text.
    EXPECT_EQ(second.delay, "172800");
    EXPECT_EQ(second.text, "text 2");
    EXPECT_EQ(second.id, "2");
    EXPECT_EQ(second.category, "care");
    EXPECT_EQ(second.handle, handles[1]);
    EXPECT_DOUBLE_EQ(second.scheduledAtWallSeconds, 1000.0);
    EXPECT_EQ(plugin.scheduled()[2].category, "nil");

    plugin.cancelAll("10");
    ASSERT_EQ(plugin.pending().size(), 1u);
    EXPECT_EQ(plugin.pending()[0].id, "11");
    // Text that is not a number cancels nothing, yet the call is still recorded.
    plugin.cancelAll("not a number");
    EXPECT_EQ(plugin.pending().size(), 1u);
    EXPECT_THAT(plugin.cancelAllCalls(), ::testing::ElementsAre("10", "not a number"));
}

TEST(IosNotifications, RecordsDelayAndOptionsAndCancelsAll) {
    VirtualClock clock;
    IosNotifications notes{clock};
    Value options{{"alert", "Time to feed the baby"}, {"category", "food"}};
    auto first = notes.schedule(86400, options);
    notes.schedule(2 * 86400, {{"alert", "Bath time"}});
    ASSERT_EQ(notes.pending().size(), 2u);
    EXPECT_EQ(notes.scheduled()[0].handle, first);
    EXPECT_DOUBLE_EQ(notes.scheduled()[0].delaySeconds, 86400);
    EXPECT_EQ(notes.scheduled()[0].options, options);
    notes.cancelAll();
    EXPECT_TRUE(notes.pending().empty());
    EXPECT_EQ(notes.cancelAllCount(), 1);
    // Cancelling affects only what was pending then; later requests are accepted as usual.
    notes.schedule(3, {{"alert", "again"}});
    EXPECT_EQ(notes.pending().size(), 1u);
}

TEST(NativeUtilsPlugin, AdvertisingIdTurnsUpAsScripted) {
    using Script = NativeUtilsPlugin::AdvertisingIdScript;
    struct Row {
        const char* name;
        Script script;
        bool request;
        int updates;                     // updates before the reads
        std::optional<int> foundAtRead;  // 1-based; nullopt: never within 20 reads
    };
    const Row rows[] = {
        {"third read", {Script::When::AfterReads, 3, "ad-id-1"}, true, 0, 3},
        {"first read", {Script::When::AfterReads, 1, "ad-id-1"}, true, 0, 1},
        {"after two updates", {Script::When::AfterUpdates, 2, "ad-id-1"}, true, 2, 1},
        {"updates not yet run", {Script::When::AfterUpdates, 2, "ad-id-1"}, true, 1, std::nullopt},
        {"never", {Script::When::Never, 1, "ad-id-1"}, true, 50, std::nullopt},
        {"never requested", {Script::When::AfterReads, 1, "ad-id-1"}, false, 50, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        NativeUtilsPlugin utils{nullptr};
        utils.setAdvertisingIdScript(row.script);
        if (row.request) utils.requestAdvertisingIdAsync();
        for (int i = 0; i < row.updates; ++i) utils.update();
        std::optional<int> foundAt;
        // Reading may itself move the script on, so the loop stops at the first hit. For the
        // third-read row, reads 1 and 2 give nothing and foundAt becomes 3.
        for (int read = 1; read <= 20 && !foundAt; ++read) {
            auto id = utils.storedAdvertisingId();
            if (id) {
                EXPECT_EQ(*id, "ad-id-1");
                foundAt = read;
            }
        }
        EXPECT_EQ(foundAt, row.foundAtRead);
        if (foundAt) {
            EXPECT_EQ(utils.storedAdvertisingId(), "ad-id-1");  // stays stored
        }
    }
}

TEST(NativeUtilsPlugin, DebugModeAndUuidsFromItsSource) {
    NativeUtilsPlugin none{nullptr};
    // A missing source and one that yields an empty string both give a false result.
    EXPECT_FALSE(none.randomUuid());
    NativeUtilsPlugin empty{[] { return std::string(); }};
    EXPECT_FALSE(empty.randomUuid());
    // The counter shows that the source is asked once per call and not ahead of time: the first
    // result is uuid-1.
    int n = 0;
    NativeUtilsPlugin utils{[&] { return "uuid-" + std::to_string(++n); }};
    EXPECT_EQ(utils.randomUuid(), "uuid-1");
    EXPECT_EQ(utils.randomUuid(), "uuid-2");
    EXPECT_FALSE(utils.debugMode());
    utils.setDebugMode(true);
    EXPECT_TRUE(utils.debugMode());
}

}  // namespace
}  // namespace engine
