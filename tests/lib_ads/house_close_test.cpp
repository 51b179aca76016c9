// A house ad must never hold the child: every ad that shows can be closed by a touch on every target, and
// by the back key where the device has one; a creative without such a close is no ad at all.

#include <gtest/gtest.h>

#include "engine/display/display_object.h"
#include "tests/lib_ads/house_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

class HouseCloseTest : public testing::HouseFixture {
  protected:
    // The default template with the close item replaced (null: removed) and further items added.
    void serveTemplate(const Value& close, const Value& extraItems = Value::object()) {
        Value tpl = defaultTemplate();
        Value& items = tpl["layout"]["items"];
        if (close.is_null())
            items.erase("close");
        else
            items["close"] = close;
        for (const auto& [k, v] : extraItems.items()) items[k] = v;
        server.answer("template", {200, engine::encodeJson({{"success", true}, {"template", tpl}})});
    }
    static Value closeRect(const Value& change = Value::object()) {
        Value c = {{"z", 3},    {"type", "rect"},     {"w", 30}, {"h", 30}, {"x", 130},
                   {"y", -200}, {"touch_id", "close"}};
        for (const auto& [k, v] : change.items()) c[k] = v;
        return c;
    }
    house::HouseInterstitial* ad() { return adapter->interstitial(); }
    // The object carrying the close touch id, found by tapping nothing: by its place in the z order.
    engine::ObjectPtr closeItem() { return viewItem(3); }
};

TEST_F(HouseCloseTest, ACreativeWithoutAReachableCloseFailsItsLoad) {
    const struct {
        const char* what;
        Value close;
        Value extra;
    } cases[] = {
        {"no close item", Value(), Value::object()},
        {"close names a missing asset",
         {{"z", 3}, {"asset", "nope"}, {"w", 30}, {"h", 30}, {"touch_id", "close"}},
         Value::object()},
        {"zero size", closeRect({{"w", 0}, {"h", 0}}), Value::object()},
        {"too small for a finger", closeRect({{"w", 3}, {"h", 3}}), Value::object()},
        {"off screen", closeRect({{"x", 900}}), Value::object()},
        {"hidden", closeRect({{"custom_params", {{"isVisible", false}}}}), Value::object()},
        {"transparent", closeRect({{"custom_params", {{"alpha", 0}}}}), Value::object()},
        {"covered by a blocking item",
         closeRect(),
         {{"cover", {{"z", 9}, {"type", "rect"}, {"touch_id", "block"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshApp();
        serveTemplate(c.close, c.extra);
        initAdapter();
        Value preload = load();
        EXPECT_TRUE(engine::isFalse(preload, "success")) << preload.dump();
        ASSERT_TRUE(ad());
        EXPECT_FALSE(ad()->is_ready());
        adapter->show_interstitial(hook());
        EXPECT_FALSE(ad()->view);
        EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
        EXPECT_TRUE(actions("displayed").empty());
    }
}

// A close that reaches partly off screen still closes when enough of it shows.
TEST_F(HouseCloseTest, ACloseHalfOffScreenStillCounts) {
    serveTemplate(closeRect({{"w", 60}, {"h", 60}, {"x", 160}}));
    initAdapter();
    EXPECT_TRUE(engine::isTrue(load(), "success"));
}

TEST_F(HouseCloseTest, EveryShownAdClosesOnEveryTarget) {
    const struct {
        const char* target;
        const char* profile;
        const char* backKey;  // empty: the device has none
    } targets[] = {
        {"play", "android-device", "back"},
        {"play", "android-simulator", "q"},
        {"itunes", "iphone", ""},
        {"itunes", "ipad", ""},
        {"amazon", "android-device", "back"},
        {"windows", "winphone", "back"},
        {"ostrevi", "android-device", "back"},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(std::string(t.target) + " on " + t.profile);
        freshApp(t.target, t.profile);
        initAdapter();
        ASSERT_TRUE(engine::isTrue(load(), "success"));
        adapter->show_interstitial(hook());
        ASSERT_TRUE(ad()->view);
        ASSERT_TRUE(closeItem());
        tapAt(centre(*closeItem()));
        EXPECT_FALSE(ad()->view);
        EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
        EXPECT_EQ(actions("closed").size(), 1u);

        if (*t.backKey == '\0') continue;
        ASSERT_TRUE(engine::isTrue(load(), "success"));
        adapter->show_interstitial(hook());
        ASSERT_TRUE(ad()->view);
        rt->advance(1000);
        pressKey(t.backKey);
        EXPECT_FALSE(ad()->view);
        EXPECT_EQ(actions("closed").size(), 2u);
    }
}

// The check at the show: a cached image that went missing since the load leaves the image close out.
TEST_F(HouseCloseTest, ACloseLostAfterTheLoadIsNotShown) {
    serveTemplate(
        {{"z", 3}, {"asset", "btn"}, {"w", 40}, {"h", 40}, {"x", 130}, {"y", -200}, {"touch_id", "close"}});
    initAdapter();
    ASSERT_TRUE(engine::isTrue(load(), "success"));
    std::filesystem::remove(documents() / "xpcache" / "btn.png");
    adapter->show_interstitial(hook());
    EXPECT_FALSE(ad()->view);
    EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
    EXPECT_TRUE(actions("displayed").empty());
}

}  // namespace
}  // namespace wendlow
