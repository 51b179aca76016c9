/*
 * Checks two kinds of question put to the user, alerts and permission requests, which share one
 * pattern. Showing or requesting returns a handle, answering it settles the question at once, and
 * the listener hears the outcome only in the next update(). The tests therefore look at the
 * recorded answers both before and after each update. No real dialog is needed, as the tests give
 * the answers themselves.
 */
#include "engine/device/alerts.h"

#include <gmock/gmock.h>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/device/memory_figures.h"
#include "engine/device/permissions.h"
#include "engine/device/system_info.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct AlertFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Scopes scopes;
    NativeAlerts alerts{clock, guard, scopes};
    std::vector<std::string> heard;

    AlertFixture() {
        log.setSink(nullptr);
        log.startCapture();
    }
    // Builds a listener that writes each answer as one line of text, such as "rate clicked 2". The
    // label is copied into it, but the lines go to this fixture's list, so the fixture must
    // outlive the listener.
    NativeAlerts::Listener recorder(std::string label) {
        return [this, label](const AlertAnswer& a) {
            const char* action = a.action == AlertAnswer::Action::Clicked  ? "clicked"
                                 : a.action == AlertAnswer::Action::Closed ? "closed"
                                                                           : "cancelled";
            heard.push_back(label + " " + action + " " + std::to_string(a.index));
        };
    }
};

TEST_F(AlertFixture, TheAnswerComesLaterNeverInsideShowOrAnswer) {
    // Moves the virtual clock on by one frame, which is why shownAtMs is expected to equal
    // kFrameMs.
    clock.beginFrame();
    AlertHandle rate =
        alerts.show("Rate Wendlow", "Would you?", {"Rate", "Remind me later"}, recorder("rate"), kNoOwner);
    ASSERT_TRUE(alerts.isOpen(rate));
    ASSERT_NE(alerts.topAlert(), nullptr);
    EXPECT_EQ(alerts.topAlert()->title, "Rate Wendlow");
    EXPECT_THAT(alerts.topAlert()->buttons, ElementsAre("Rate", "Remind me later"));
    EXPECT_DOUBLE_EQ(alerts.topAlert()->shownAtMs, kFrameMs);
    alerts.update();
    EXPECT_THAT(heard, IsEmpty());  // open until someone answers

    // Buttons are numbered from 1, so with two buttons both 0 and 3 are refused, and a refused
    // answer leaves the alert open.
    EXPECT_FALSE(alerts.answer(rate, 3));  // no third button
    EXPECT_FALSE(alerts.answer(rate, 0));
    EXPECT_TRUE(alerts.isOpen(rate));
    EXPECT_TRUE(alerts.answer(rate, 2));
    EXPECT_THAT(heard, IsEmpty());
    // The alert stops being open as soon as it is answered, although its listener has not heard
    // yet; a second answer or a close is then refused.
    EXPECT_FALSE(alerts.isOpen(rate));
    EXPECT_FALSE(alerts.answer(rate, 1));  // answered once only
    EXPECT_FALSE(alerts.close(rate));
    alerts.update();
    EXPECT_THAT(heard, ElementsAre("rate clicked 2"));
    // Another update must not deliver the same answer twice.
    alerts.update();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AlertFixture, ClosedAndCancelledAlertsSayHowTheyEnded) {
    AlertHandle a = alerts.show("A", "", {"OK"}, recorder("a"), kNoOwner);
    AlertHandle b = alerts.show("B", "", {"OK"}, recorder("b"), kNoOwner);
    AlertHandle c = alerts.show("C", "", {"OK"}, recorder("c"), kNoOwner);
    ASSERT_EQ(alerts.openAlerts().size(), 3u);
    EXPECT_EQ(alerts.openAlerts()[0].title, "A");
    EXPECT_EQ(alerts.topAlert()->title, "C");
    EXPECT_TRUE(alerts.close(b));
    EXPECT_TRUE(alerts.cancel(c));
    EXPECT_FALSE(alerts.cancel(c));
    // openAlerts() lists the oldest first and topAlert() is the newest still open. With B and C
    // gone, that is A again.
    EXPECT_EQ(alerts.topAlert()->title, "A");
    alerts.update();
    // No button was pressed, so the index is 0.
    EXPECT_THAT(heard, ElementsAre("b closed 0", "c cancelled 0"));
    EXPECT_TRUE(alerts.isOpen(a));
}

TEST_F(AlertFixture, ListenersMayShowAndAnswerAlertsAndThrowSafely) {
    // Declared outside the listener, which assigns it by reference when it shows the second alert.
    AlertHandle second;
    AlertHandle first = alerts.show(
        "First", "", {"Next"},
        [&](const AlertAnswer&) {
            heard.push_back("first");
            second = alerts.show("Second", "", {"OK"}, recorder("second"), kNoOwner);
            alerts.answer(second, 1);  // heard on the next update, not inside this one
            // The guard catches this, so the third alert's listener still runs in the same update.
            throw std::runtime_error("listener failed");
        },
        kNoOwner);
    AlertHandle third = alerts.show("Third", "", {"OK"}, recorder("third"), kNoOwner);
    alerts.answer(first, 1);
    alerts.answer(third, 1);
    alerts.update();
    // "second" was answered while this update was running, so it is left for the next one. That
    // keeps a listener that shows and answers alerts from prolonging the update without end.
    EXPECT_THAT(heard, ElementsAre("first", "third clicked 1"));
    EXPECT_EQ(guard.errorCount(), 1);
    alerts.update();
    EXPECT_THAT(heard, ElementsAre("first", "third clicked 1", "second clicked 1"));
    EXPECT_THAT(alerts.openAlerts(), IsEmpty());
}

TEST(PermissionRequests, AnsweredLaterAndGrantedPermissionsStay) {
    Log log;
    log.setSink(nullptr);
    Guard guard{log};
    MemoryFigures memory;
    SystemInfo system(defaultDeviceProfile(), memory);
    PermissionRequests permissions(guard, system);
    std::vector<std::vector<std::string>> answers;
    auto listener = [&](const PermissionAnswer& a) { answers.push_back(a.grantedAppPermissions); };

    PermissionRequest storage{"android.permission.WRITE_EXTERNAL_STORAGE",
                              "Critical",
                              "Write external storage required",
                              "This app needs to access your external storage to save image! Re-request now?",
                              "Alert",
                              "Please grant write external storage within Settings."};
    // Identical requests are kept apart, each with its own handle and answer.
    auto granted = permissions.request(storage, listener);
    auto refused = permissions.request(storage, listener);
    ASSERT_EQ(permissions.openRequests().size(), 2u);
    EXPECT_EQ(permissions.openRequests()[0].request.rationaleTitle, "Write external storage required");
    EXPECT_EQ(permissions.openRequests()[0].request.urgency, "Critical");

    EXPECT_TRUE(permissions.answer(granted, {"Storage"}));
    EXPECT_TRUE(permissions.refuse(refused));
    EXPECT_FALSE(permissions.answer(granted, {"Storage"}));
    EXPECT_THAT(answers, IsEmpty());
    // The grant is recorded in the system info by answer() itself, before the listener is told in
    // update().
    EXPECT_TRUE(system.hasPermission("Storage"));  // a later check finds it
    permissions.update();
    // A refusal is heard as an empty list of granted permissions, and answers arrive in the order
    // they were given.
    EXPECT_THAT(answers, ElementsAre(std::vector<std::string>{"Storage"}, std::vector<std::string>{}));
    EXPECT_THAT(permissions.openRequests(), IsEmpty());
}

}  // namespace
}  // namespace engine
