// Reminder notifications on the recording stand-ins and the virtual wall clock, and the storage
// permission check with scripted answers.

#include "app/notifications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "app/app.h"
#include "app/settings.h"
#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/device/notifications.h"
#include "engine/device/permissions.h"
#include "engine/device/system_info.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using Scheduled = engine::AndroidNotificationPlugin::Scheduled;

// Each test builds its world in three steps: onDevice sets device, settings and session, define
// adds the notification definitions, and load makes the service on top of them. onDevice builds
// the settings anew, so it has to come before define or the definitions are lost.
class NotificationsTest : public testing::RuntimeFixture {
  protected:
    void SetUp() override { onDevice("play", "android-device"); }

    // The session switch has to be the boolean true, or nothing registers. The profile must be a
    // name that findDeviceProfile knows, since the result is dereferenced at once.
    void onDevice(const char* target, const char* profile, bool debug = false) {
        rt->system().setProfile(*engine::findDeviceProfile(profile));
        app.tamiro_settings = buildSettings({target, debug}, {});
        app.session = {{"notifications", true}};
    }

    // Numbers the pairs from 1, so text1 goes with c1; expectJoinedTexts relies on that shared
    // number.
    void define(int n) {
        engine::Value list = engine::Value::array();
        for (int i = 1; i <= n; ++i)
            list.push_back({{"alert", "text" + std::to_string(i)}, {"category", "c" + std::to_string(i)}});
        app.tamiro_settings["notifications"] = list;
    }

    // app holds the service, so the reference stays good until the next load replaces it; calling
    // init is left to the test.
    Notifications& load() {
        app.notifications = std::make_shared<Notifications>(app);
        return *app.notifications;
    }

    std::vector<Scheduled> pending() { return rt->androidNotifications().pending(); }
    size_t cancelCalls() { return rt->androidNotifications().cancelAllCalls().size(); }
    engine::VirtualClock& clock() { return *rt->virtualClock(); }

    // Each reminder carries its own text, then up to four earlier ones newest first, then "###..." from
    // the sixth on; its own texts are all different and from the definitions.
    static void expectJoinedTexts(const std::vector<Scheduled>& reminders, int definitions) {
        std::vector<std::string> own;
        // The own text ends at the first ###; a reminder without one is taken whole, since find
        // then returns npos.
        for (const Scheduled& r : reminders) own.push_back(r.text.substr(0, r.text.find("###")));
        EXPECT_EQ(std::set<std::string>(own.begin(), own.end()).size(), own.size());
        for (size_t i = 0; i < reminders.size(); ++i) {
            EXPECT_EQ(reminders[i].id, std::to_string(i + 1));
            // substr(4) drops the word text and leaves the number, so text12 has to come with
            // category c12.
            EXPECT_EQ(reminders[i].category, "c" + own[i].substr(4));
            EXPECT_LE(std::stoi(own[i].substr(4)), definitions);
            std::string expect = own[i];
            // For index 2 this gives own[2]###own[1]###own[0]; from index 5 on, four earlier texts
            // no longer cover them all, and the dots stand for the rest.
            for (size_t back = 1; back <= 4 && back <= i; ++back) expect += "###" + own[i - back];
            if (i >= 5) expect += "###...";
            EXPECT_EQ(reminders[i].text, expect);
        }
    }

    App app{*rt, ServiceConfig{}};
};

TEST_F(NotificationsTest, ThreeDefinitionsGiveThreeReminders) {
    define(3);
    Notifications& n = load();
    n.init();
    ASSERT_TRUE(n.initialized());
    std::vector<Scheduled> reminders = pending();
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[0].delay, "86400");
    EXPECT_EQ(reminders[1].delay, "172800");
    EXPECT_EQ(reminders[2].delay, "259200");
    expectJoinedTexts(reminders, 3);
    EXPECT_EQ(n.handles().size(), 3u);
    // A registration clears the old reminders before it schedules new ones, so even the very first
    // one makes a cancel call.
    EXPECT_THAT(rt->androidNotifications().cancelAllCalls(), ::testing::ElementsAre("10"));
}

TEST_F(NotificationsTest, TwelveDefinitionsGiveTenRemindersOverSevenWeeks) {
    define(12);
    load().init();
    std::vector<Scheduled> reminders = pending();
    ASSERT_EQ(reminders.size(), 10u);
    // Daily for three days, then weekly; the last delay is 49 * 86400 = 4233600 seconds. With
    // twelve definitions and ten dates, two texts stay unused.
    const int days[] = {1, 2, 3, 7, 14, 21, 28, 35, 42, 49};
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(reminders[i].delay, std::to_string(days[i] * 86400));
    expectJoinedTexts(reminders, 12);
}

TEST_F(NotificationsTest, DebugBuildCountsADayAsTwoSeconds) {
    onDevice("play", "android-device", true);
    define(10);
    load().init();
    std::vector<Scheduled> reminders = pending();
    ASSERT_EQ(reminders.size(), 10u);
    EXPECT_EQ(reminders.front().delay, "2");
    EXPECT_EQ(reminders.back().delay, "98");
    EXPECT_TRUE(rt->log().capturedContains("LIB_NOTIFICATION"));
}

TEST_F(NotificationsTest, MissingTextAndCategory) {
    // The first definition has no alert and a number as its category, the second has neither. A
    // missing text becomes empty, the number becomes the text 7, and a missing category becomes
    // nil.
    app.tamiro_settings["notifications"] = {{{"category", 7}}, engine::Value::object()};
    load().init();
    std::vector<Scheduled> reminders = pending();
    ASSERT_EQ(reminders.size(), 2u);
    std::set<std::string> categories{reminders[0].category, reminders[1].category};
    EXPECT_EQ(categories, (std::set<std::string>{"7", "nil"}));
    EXPECT_EQ(reminders[0].text, "");
    EXPECT_EQ(reminders[1].text, "###");
}

TEST_F(NotificationsTest, RegistrationsKeepAnHourApartUnlessForced) {
    define(5);
    Notifications& n = load();
    n.init();
    const std::vector<Scheduled> first = pending();
    // One second short of the hour: the call is refused before it cancels anything, so the five
    // reminders stay.
    clock().advanceWallSeconds(3599);
    EXPECT_FALSE(n.register_notifications());
    EXPECT_EQ(cancelCalls(), 1u);
    EXPECT_EQ(pending().size(), 5u);

    // Forcing skips the gap but not the cancelling, so there are again five reminders, with new
    // handles, and not ten.
    EXPECT_TRUE(n.register_notifications(true));
    EXPECT_EQ(cancelCalls(), 2u);
    std::vector<Scheduled> again = pending();
    ASSERT_EQ(again.size(), 5u);
    EXPECT_NE(again[0].handle, first[0].handle);

    // Exactly 3600 seconds after the latest registration the gap is over.
    clock().advanceWallSeconds(3600);
    EXPECT_TRUE(n.register_notifications());
    EXPECT_EQ(cancelCalls(), 3u);
}

TEST_F(NotificationsTest, LongSuspensionRegistersAgainOnResume) {
    define(2);
    Notifications& n = load();
    n.init();
    clock().advanceWallSeconds(7200);  // past the hour since the first registration
    struct Case {
        double away;
        size_t expectCancelCalls;
    };
    // Exactly 1800 s is not enough; 1801 s registers; right after that the hour's gap refuses.
    for (const Case c : {Case{1800, 1}, Case{1801, 2}, Case{1801, 2}}) {
        // The events are queued and handed out by a frame, so the clock has to move between the
        // two frames for the service to see the time away.
        rt->queueSystemEvent("applicationSuspend");
        rt->frame();
        clock().advanceWallSeconds(c.away);
        rt->queueSystemEvent("applicationResume");
        rt->frame();
        // init made the first cancel call, so 1 means that the resume registered nothing and 2
        // that one resume so far has registered again.
        EXPECT_EQ(cancelCalls(), c.expectCancelCalls) << c.away;
    }
    EXPECT_EQ(pending().size(), 2u);
}

TEST_F(NotificationsTest, NothingIsScheduledWithoutThePlayersSwitch) {
    define(3);
    // Without the switch init does not complete, and even a forced registration is refused before
    // any cancel call.
    app.session = engine::Value::object();
    Notifications& n = load();
    n.init();
    EXPECT_FALSE(n.initialized());
    EXPECT_FALSE(n.register_notifications(true));
    EXPECT_TRUE(rt->androidNotifications().scheduled().empty());
    EXPECT_EQ(cancelCalls(), 0u);

    app.session["notifications"] = "true";  // only the boolean switches it on
    EXPECT_FALSE(n.register_notifications(true));
}

TEST_F(NotificationsTest, DeliveryFollowsTargetBuildAndDevice) {
    struct Case {
        const char* target;
        const char* profile;
        Notifications::Delivery delivery;
    };
    using D = Notifications::Delivery;
    // Both the target and the device have to allow it: play gets the plugin on a device but not in
    // the simulator, and ostrevi gets nothing even on a device.
    const Case cases[] = {
        {"play", "android-device", D::AndroidPlugin},
        {"amazon", "android-device", D::AndroidPlugin},
        {"play", "android-simulator", D::None},
        {"ostrevi", "android-device", D::None},
        {"windows", "winphone", D::None},
        {"itunes", "iphone", D::IosLocal},
    };
    for (const Case& c : cases) {
        onDevice(c.target, c.profile);
        define(2);
        Notifications n(app);
        EXPECT_EQ(n.delivery(), c.delivery) << c.target << " " << c.profile;
        n.init();
        EXPECT_EQ(n.handles().empty(), c.delivery == D::None || !n.initialized()) << c.target;
    }
    EXPECT_EQ(rt->iosNotifications().pending().size(), 2u);
    EXPECT_TRUE(rt->iosNotifications().pending()[0].options.contains("alert")) << "the record is the options";
}

TEST_F(NotificationsTest, CancelPassesTenWhateverIsScheduled) {
    define(1);
    Notifications& n = load();
    n.init();
    n.cancel_notifications();
    // One call comes from init and one from cancel_notifications; both pass 10 although a single
    // reminder is scheduled.
    EXPECT_THAT(rt->androidNotifications().cancelAllCalls(), ::testing::ElementsAre("10", "10"));
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(n.handles().empty());
}

// The storage check reports in two ways: by its return value, and by gotStoragePermissionEvent
// once a question has been answered. The listener gathers those events for the tests.
class StoragePermissionTest : public NotificationsTest {
  protected:
    void SetUp() override {
        NotificationsTest::SetUp();
        rt->events().addEventListener(
            "gotStoragePermissionEvent",
            [this](const engine::Value& e) {
                events.push_back(e);
                return false;
            },
            engine::kNoOwner);
    }
    std::vector<engine::Value> events;
};

TEST_F(StoragePermissionTest, AllowedAtOnceWhereNoQuestionIsNeeded) {
    struct Case {
        const char* profile;
        std::vector<std::string> granted;
    };
    // The first three devices need no question, API 19 because Android asks at run time only from
    // API 23 on; the last two hold the permission already, under either of its names.
    const Case cases[] = {
        {"iphone", {}},
        {"android-simulator", {}},
        {"android-api19", {}},
        {"android-device", {"Storage"}},
        {"android-device", {"android.permission.WRITE_EXTERNAL_STORAGE"}},
    };
    for (const Case& c : cases) {
        engine::DeviceProfile profile = *engine::findDeviceProfile(c.profile);
        profile.grantedPermissions = c.granted;
        rt->system().setProfile(profile);
        EXPECT_EQ(Permissions(app).check_storage(), std::optional<bool>(true)) << c.profile;
    }
    EXPECT_TRUE(rt->permissions().openRequests().empty());
}

TEST_F(StoragePermissionTest, AsksAndAnnouncesOnlyAGrant) {
    struct Case {
        std::vector<std::string> answer;
        bool announced;
    };
    const Case cases[] = {
        {{"Storage"}, true},
        {{"android.permission.WRITE_EXTERNAL_STORAGE"}, true},
        {{}, false},
    };
    for (const Case& c : cases) {
        rt->system().setProfile(*engine::findDeviceProfile("android-device"));
        events.clear();
        // No value means that the question is still open. The Permissions object is a temporary,
        // gone after this statement, so the later answer has to arrive without it.
        EXPECT_EQ(Permissions(app).check_storage(), std::nullopt);
        auto open = rt->permissions().openRequests();
        ASSERT_EQ(open.size(), 1u);
        const engine::PermissionRequest& r = open[0].request;
        EXPECT_EQ(r.appPermission, "android.permission.WRITE_EXTERNAL_STORAGE");
        EXPECT_EQ(r.urgency, "Critical");
        EXPECT_EQ(r.rationaleTitle, "Write external storage required");
        EXPECT_EQ(r.settingsRedirectTitle, "Alert");
        rt->permissions().answer(open[0].handle, c.answer);
        EXPECT_TRUE(events.empty()) << "the answer arrives on a frame";
        rt->frame();
        // A refusal is silent: no event comes, so a listener cannot wait for one to learn of it.
        ASSERT_EQ(events.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            EXPECT_EQ(events[0]["status"], "approved");
        }
    }
}

}  // namespace
}  // namespace wendlow
