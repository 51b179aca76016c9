// The Navigation in tiny scenes that build it when shown and destroy it when they start to hide, as the
// real scenes do: the press flow per button and scene, the rate-prompt count, the interstitial, blocking,
// visibility, and Navigations destroyed in the middle of a press.

#include "ui/lib_navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/part_data.h"
#include "app/rate_prompt.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/device/alerts.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/ui/ui_fixture.h"

namespace wendlow {
namespace {

// An activity's list: both buttons return to the hub, and the return does what the hub's return does.
NavigationList activityList(App& app, bool bannerWithoutAd = false) {
    const auto back = hub_return(app, bannerWithoutAd);
    return {{NavButton::playroom_button, "playroom", back}, {NavButton::next_button, "playroom", back}};
}
const NavigationList kHub{{NavButton::home_button, "menu"}};

class NavigationTest : public testing::UiFixture {
  protected:
    // Shows a Navigation built from its list (none for "menu"); destroys it and removes itself when it
    // starts to hide. Only the scene holds the Navigation.
    struct NavScene : engine::Scene {
        NavigationTest* test;
        std::optional<NavigationList> list;
        std::shared_ptr<Navigation> navigation;
        NavScene(NavigationTest* t, std::optional<NavigationList> l) : test(t), list(std::move(l)) {}
        void show(const engine::SceneEvent& e) override {
            if (e.phase != engine::ScenePhase::Will) return;
            ++test->shows[name()];
            if (!list) return;
            navigation = new_navigation(test->app, list);
            view().insert(navigation->view());
            test->nav = navigation;
        }
        void hide(const engine::SceneEvent& e) override {
            if (e.phase != engine::ScenePhase::Will) return;
            if (navigation) navigation->destroy();
            navigation.reset();
            test->app.rt.scenes().removeScene(name());
        }
    };

    void SetUp() override {
        loadSounds(50);
        app.rate = std::make_shared<RatePrompt>(app);
        app.lib_ads = std::make_shared<LibAds>(app);
        auto& scenes = rt->scenes();
        for (const std::string name : {"feed", "bath", "toys"})
            scenes.registerScene(
                name,
                [this, name] { return std::make_shared<NavScene>(this, activityList(app, name == "toys")); },
                engine::kNoOwner);
        scenes.registerScene(
            "playroom", [this] { return std::make_shared<NavScene>(this, kHub); }, engine::kNoOwner);
        scenes.registerScene(
            "menu", [this] { return std::make_shared<NavScene>(this, std::nullopt); }, engine::kNoOwner);
    }

    void enter(const std::string& scene) {
        rt->scenes().gotoScene(scene, {"", 0, {}});
        rt->advance(50);
        ASSERT_EQ(rt->scenes().currentName(), scene);
        rt->log().clearCaptured();
        rt->simulatedMixer()->clearPlayed();
    }
    // Lifts a finger on the button's centre.
    void tap(NavButton kind) {
        auto n = nav.lock();
        ASSERT_TRUE(n);
        auto b = n->button(kind);
        ASSERT_TRUE(b);
        driver.tap(b->localToContent({0, 0}));
    }
    size_t clicks() const { return static_cast<size_t>(driver.playedCount("snd_generic")); }
    size_t adTries() const {
        const auto& lines = rt->log().captured();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("show_interstitial") != std::string::npos &&
                   l.find("game_restart") != std::string::npos;
        }));
    }
    // The prompt's remote switch on, with the first launch more than a day ago.
    void armRatePrompt() {
        app.tamiro_settings["rateDialog"] = true;
        app.tamiro_settings["ReviewURL"] = "https://store.example/app";
        app.session["first_run"] = app.nowSeconds() - 2 * 86400;
    }

    std::map<std::string, int> shows;
    std::weak_ptr<Navigation> nav;  // the shown scene's; the test never owns it
};

TEST_F(NavigationTest, BuildsOneButtonPerKindAtItsPlace) {
    EXPECT_EQ(new_navigation(app, std::nullopt), nullptr);
    EXPECT_FALSE(driver.logged("Creating buttons"));

    rt->display().screen().setReportedOrigin(-20, -40);
    auto n = new_navigation(app, activityList(app));
    EXPECT_TRUE(driver.logged("NAVIGATION"));
    EXPECT_TRUE(driver.logged("Creating buttons"));
    ASSERT_EQ(n->items.size(), 2u);
    EXPECT_EQ(n->params, engine::Value::array({engine::Value::array({"playroom_button", "playroom"}),
                                               engine::Value::array({"next_button", "playroom"})}));

    auto playroom = n->button(NavButton::playroom_button);
    auto next = n->button(NavButton::next_button);
    ASSERT_TRUE(playroom && next);
    EXPECT_EQ(n->item("playroom_button"), playroom);
    EXPECT_EQ(n->button(NavButton::home_button), nullptr);
    // left + 30 and right - 30, bottom - 32, of the visible area.
    EXPECT_DOUBLE_EQ(playroom->x, -20 + 30);
    EXPECT_DOUBLE_EQ(next->x, 340 - 30);
    EXPECT_DOUBLE_EQ(next->y, 520 - 32);
    EXPECT_EQ(n->group().child(1), next);  // a later button lies on top
    EXPECT_DOUBLE_EQ(next->contentBounds().width(), 58);
    EXPECT_DOUBLE_EQ(next->contentBounds().height(), 54);
    auto image = std::dynamic_pointer_cast<engine::ImageRect>(next->child(0));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->file, "images/navigation/button_next11.png");

    n->destroy();
    EXPECT_TRUE(driver.logged("destroying UI"));
    EXPECT_TRUE(playroom->isRemoved());
    EXPECT_TRUE(n->items.empty());
}

struct PressCase {
    const char* scene;
    NavButton kind;
    int customersBefore;
    bool prompt;  // the rate prompt is due
    // expected
    const char* recorded;
    const char* target;
    int customersAfter;
    bool showRateDialog;
    size_t adTries;
    bool alertShown;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.scene << " " << kindName(c.kind) << " cnt " << c.customersBefore;
}

class NavigationPress : public NavigationTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(NavigationPress, RecordsBouncesCountsAndChangesSceneOnce) {
    const PressCase& c = GetParam();
    if (c.prompt) armRatePrompt();
    enter(c.scene);
    app.customer_cnt = c.customersBefore;
    const int targetShows = shows[c.target];

    std::weak_ptr<Navigation> pressedNav = nav;
    tap(c.kind);
    EXPECT_EQ(app.last_button_pressed, c.recorded);
    EXPECT_EQ(clicks(), 1u);
    const auto pressed = pressedNav.lock()->button(c.kind);
    const NavigationList list = pressedNav.lock()->list();
    EXPECT_FALSE(pressed->isEnabled());
    EXPECT_TRUE(pressedNav.lock()->buttons_disabled());

    // Every button of the Navigation ignores releases while the bounce runs.
    rt->advance(100);
    EXPECT_NEAR(pressed->xScale, 1.2, 0.05);
    for (const NavigationEntry& entry : list) tap(entry.kind);
    EXPECT_EQ(clicks(), 1u);

    rt->advance(170);
    EXPECT_EQ(rt->scenes().currentName(), c.scene);
    EXPECT_EQ(app.customer_cnt, c.customersBefore);

    // The action runs on the frame after the 300 ms of steps.
    rt->advance(50);
    EXPECT_EQ(rt->scenes().currentName(), c.target);
    EXPECT_EQ(shows[c.target], targetShows + 1);
    EXPECT_TRUE(pressedNav.expired());  // destroyed by the scene's hide, inside its own press
    EXPECT_TRUE(pressed->isRemoved());
    EXPECT_TRUE(driver.logged("destroying UI"));
    EXPECT_TRUE(rt->scenes().isChanging());  // the cross-fade of effect_time
    rt->advance(app.effect_time + 20);
    EXPECT_FALSE(rt->scenes().isChanging());

    EXPECT_EQ(app.customer_cnt, c.customersAfter);
    EXPECT_EQ(app.rate->showRateDialog, c.showRateDialog);
    EXPECT_EQ(adTries(), c.adTries);
    EXPECT_EQ(rt->alerts().openAlerts().size(), c.alertShown ? 1u : 0u);
    EXPECT_EQ(rt->files().exists("options.data"), std::string(c.target) == "playroom");
    EXPECT_EQ(clicks(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationPress,
    ::testing::Values(
        // The first return to the hub only counts.
        PressCase{"feed", NavButton::next_button, 0, true, "button_next", "playroom", 1, false, 1, false},
        // Later returns arm the prompt; when it shows, no full-screen ad is asked for.
        PressCase{"bath", NavButton::playroom_button, 1, true, "playroom_button", "playroom", 1, true, 0,
                  true},
        // Armed but not due (the remote switch is off): the ad is asked for.
        PressCase{"toys", NavButton::next_button, 1, false, "button_next", "playroom", 1, true, 1, false},
        // The hub's home button: no counting, no prompt, no ad.
        PressCase{"playroom", NavButton::home_button, 0, true, "home_button", "menu", 0, false, 0, false}));

TEST_F(NavigationTest, EveryReturnAfterTheFirstArmsThePrompt) {
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        enter("feed");
        tap(visit == 2 ? NavButton::next_button : NavButton::playroom_button);
        rt->advance(500);
        ASSERT_EQ(rt->scenes().currentName(), "playroom");
        EXPECT_EQ(app.customer_cnt, 1);
        EXPECT_EQ(app.rate->showRateDialog, visit > 1);
    }
}

// An ad manager whose full-screen ad is shown on request, recording the banner calls.
struct ScriptedAds : LibAds {
    using LibAds::LibAds;
    bool adShown = false;
    int bannerCalls = 0;
    bool show_interstitial(const std::string&, bool, std::optional<bool>) override { return adShown; }
    bool show_banner(std::optional<bool>, bool) override {
        ++bannerCalls;
        return false;
    }
};

TEST_F(NavigationTest, AShownAdDisablesTheNextPanelAndOnlyToysWithoutAnAdBringsTheBannerBack) {
    struct Case {
        const char* scene;
        bool adShown;
        bool panelDisabled;
        int bannerCalls;
    };
    const Case cases[] = {{"toys", false, false, 1},
                          {"toys", true, true, 0},
                          {"feed", false, false, 0},
                          {"feed", true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.adShown ? " with an ad" : " without an ad"));
        auto ads = std::make_shared<ScriptedAds>(app);
        ads->adShown = c.adShown;
        app.lib_ads = ads;
        app.customer_cnt = 0;  // the first return: no prompt in the way
        enter(c.scene);
        tap(NavButton::next_button);
        rt->advance(500);
        ASSERT_EQ(rt->scenes().currentName(), "playroom");
        EXPECT_EQ(ads->panel_disabled_on_next_show.value_or(false), c.panelDisabled);
        EXPECT_EQ(ads->bannerCalls, c.bannerCalls);
    }
}

TEST_F(NavigationTest, ASecondTapDuringTheBounceReachesNothingBelow) {
    enter("feed");
    // The room under the buttons, taking every touch it gets.
    std::vector<engine::TouchPhase> reachedRoom;
    auto room = rt->display().newRect(160, 240, 480, 640);
    rt->touch().addListener(
        room,
        [&](engine::TouchEvent& e) {
            reachedRoom.push_back(e.phase);
            return true;
        },
        engine::kNoOwner);
    rt->scenes().currentScene()->view().insert(0, room);

    tap(NavButton::next_button);
    rt->advance(100);
    tap(NavButton::next_button);  // a child's double tap, while the pressed button is disabled
    rt->advance(50);
    tap(NavButton::next_button);
    EXPECT_TRUE(reachedRoom.empty());
    EXPECT_EQ(clicks(), 1u);
    rt->advance(400);
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    EXPECT_EQ(shows["playroom"], 1);
}

TEST_F(NavigationTest, HiddenButtonsTakeNoPress) {
    enter("feed");
    auto n = nav.lock();
    auto next = n->button(NavButton::next_button);
    n->disable_button(NavButton::next_button);
    EXPECT_FALSE(next->isVisible);
    tap(NavButton::next_button);
    rt->advance(400);
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(rt->scenes().currentName(), "feed");
    EXPECT_EQ(app.last_button_pressed, "");

    n->disable_all();
    EXPECT_FALSE(n->button(NavButton::playroom_button)->isVisible);
    n->enable_all();
    EXPECT_TRUE(next->isVisible && n->button(NavButton::playroom_button)->isVisible);
    n->disable_button(NavButton::home_button);  // a kind the list lacks: nothing
    n->enable_button(NavButton::next_button);

    n.reset();
    tap(NavButton::next_button);
    rt->advance(400);
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    EXPECT_EQ(app.last_button_pressed, "button_next");
}

TEST_F(NavigationTest, BounceOperationIsFeedbackOnly) {
    enter("feed");
    auto n = nav.lock();
    auto next = n->button(NavButton::next_button);
    n->bounce(NavButton::next_button);
    EXPECT_TRUE(partData(*next).tweenSlots.contains("transition"));
    EXPECT_FALSE(n->buttons_disabled());
    rt->advance(100);
    EXPECT_NEAR(next->xScale, 1.2, 0.05);
    rt->advance(300);
    EXPECT_DOUBLE_EQ(next->xScale, 1);
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(rt->scenes().currentName(), "feed");
    EXPECT_EQ(app.last_button_pressed, "");
}

// A press whose scene change is refused (another change still runs) counts no return and asks for no ad.
TEST_F(NavigationTest, APressWhoseChangeIsRefusedDoesNothingMore) {
    enter("menu");
    rt->scenes().gotoScene("feed", {"crossFade", 1000, {}});  // a slow way in
    rt->advance(100);
    tap(NavButton::playroom_button);
    rt->advance(400);
    ASSERT_TRUE(rt->scenes().isChanging());
    EXPECT_EQ(clicks(), 1u);  // the press itself was felt
    EXPECT_EQ(app.customer_cnt, 0);
    EXPECT_EQ(adTries(), 0u);
    rt->advance(1000);
    EXPECT_EQ(rt->scenes().currentName(), "feed");
    EXPECT_EQ(shows["playroom"], 0);
}

// The back key (or any scene change) during the bounce destroys the Navigation; its press then does nothing
// more: no count, no ad, no second scene change.
TEST_F(NavigationTest, PressActionNeverRunsOnceTheNavigationIsDestroyed) {
    struct Case {
        const char* name;
        bool atLastStep;  // in the frame between the last step and the action
    };
    for (Case c : {Case{"during the bounce", false}, Case{"after the last step", true}}) {
        SCOPED_TRACE(c.name);
        enter("feed");
        std::weak_ptr<Navigation> pressedNav = nav;
        auto button = nav.lock()->button(NavButton::next_button);
        tap(NavButton::next_button);
        if (c.atLastStep) {
            while (partData(*button).tweenSlots.contains("bounce")) rt->frame();
        } else {
            rt->advance(150);
        }
        const int customers = app.customer_cnt;
        const int playroomShows = shows["playroom"];
        rt->scenes().gotoScene("bath", {"", 0, {}});
        EXPECT_TRUE(pressedNav.expired());
        rt->advance(400);
        EXPECT_EQ(rt->scenes().currentName(), "bath");
        EXPECT_EQ(shows["playroom"], playroomShows);
        EXPECT_EQ(app.customer_cnt, customers);
        EXPECT_EQ(adTries(), 0u);
        EXPECT_EQ(app.last_button_pressed, "button_next");
    }
}

}  // namespace
}  // namespace wendlow
