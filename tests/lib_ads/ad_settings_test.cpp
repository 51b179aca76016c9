/*
 * Checks how ad settings get from JSON text to a parsed road map: the text is decoded,
 * validate_settings accepts or refuses it and converts priorities, and parse_settings then
 * filters, renames and sorts the hooks and derives the init_params of their providers. Both
 * functions change the Value they are given, so some tests look at the settings after the call as
 * well as at the result. kPlay is the provider table the tests share; a test that needs further
 * adapters works on a copy.
 */
#include "lib_ads/ad_settings.h"

#include <gtest/gtest.h>

#include "lib_ads/ads_config.h"
#include "lib_ads/lib_ads_settings.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using engine::Value;
using namespace ads;

// ParseInputs holds a bare pointer to this table, so it lives at namespace scope and outlives the
// inputs that refer to it.
const ProviderTable kPlay = buildProviderTable("config", "play");

// Leaves the other fields at their ParseInputs defaults; a test that depends on showRewarded or
// bannersDisabled sets them on the returned value.
ParseInputs playInputs(bool showAds = true) {
    ParseInputs in;
    in.store = "play";
    in.showAds = showAds;
    in.providers = &kPlay;
    return in;
}

// Keeps the order of map.hooks, so comparing the result checks the sorting as well as which hooks
// survived.
std::vector<std::string> providersOf(const RoadMap& map) {
    std::vector<std::string> out;
    for (const auto& h : map.hooks) out.push_back(h.provider());
    return out;
}

TEST(AdSettings, ProviderTableFollowsTheModeAndTheStore) {
    // The expected lists are alphabetical, so these comparisons also depend on the table iterating
    // in key order.
    auto keys = [](const ProviderTable& t) {
        std::vector<std::string> out;
        for (const auto& [k, module] : t) out.push_back(k);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(keys(kPlay), (V{"admob", "kidoz", "mytarget", "superawesome", "tamiro", "unityads"}));
    EXPECT_EQ(kPlay.at("admob"), "lib_ads.lib_ads_admob");
    EXPECT_EQ(keys(buildProviderTable("config", "amazon")), (V{"adcolony", "admob", "tamiro"}));
    EXPECT_EQ(keys(buildProviderTable("config", "itunes")),
              (V{"admob", "kidoz", "mytarget", "superawesome", "tamiro", "unityads"}));
    EXPECT_TRUE(buildProviderTable("config", "windows").empty());
    EXPECT_EQ(keys(buildProviderTable("fyber", "play")), (V{"admob", "fyber"}));
    EXPECT_EQ(keys(buildProviderTable("appodeal", "play")), (V{"appodeal", "chartboost"}));
    // A null mode and an unknown mode give an empty table rather than an error, just as a store
    // without networks does.
    EXPECT_TRUE(buildProviderTable(Value(), "play").empty());
    EXPECT_TRUE(buildProviderTable("other", "play").empty());
}

TEST(AdSettings, TheBuiltInTablesReadWithTheirTrailingComma) {
    EXPECT_FALSE(engine::decodeJson(lib_ads_config()));  // the plain reader refuses it
    EXPECT_TRUE(decodeJsonAllowingTrailingCommas(lib_ads_config()));
    // Three commas here are trailing ones: after the 2, after the value of d, and after the record
    // c. The ones in ",}" and in "x\",]" stand inside strings and must survive, the second behind
    // an escaped quote, so the reader has to follow strings and escapes and cannot simply search
    // for a comma before a bracket.
    auto v = decodeJsonAllowingTrailingCommas(R"({"a": [1, 2, ], "b": ",}", "c": {"d": "x\",]",},})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["a"], Value({1, 2}));
    EXPECT_EQ((*v)["b"], ",}");
    EXPECT_EQ((*v)["c"]["d"], "x\",]");
}

TEST(AdSettings, ValidationTable) {
    struct Case {
        const char* name;
        Value settings;
        bool valid;
    };
    const Value good = testing::adSettings({testing::adHook("admob", "interstitial", 1)});
    // Replaces one top-level key on a fresh copy of good, so that single change decides the
    // verdict of the case.
    auto with = [&](const char* key, Value v) {
        Value s = good;
        s[key] = std::move(v);
        return s;
    };
    // Does the same to the first hook of the play list. A null value erases the key instead of
    // storing null, which is how the "no p" and similar cases are made.
    auto hookWith = [&](const char* key, Value v) {
        Value s = good;
        if (v.is_null())
            s["s"]["play"][0].erase(key);
        else
            s["s"]["play"][0][key] = std::move(v);
        return s;
    };
    // A store with an empty list is valid in either spelling, [] or {}, while a store with no list
    // at all is not. One bad element or one missing hook key refuses the settings as a whole.
    const Case cases[] = {
        {"good", good, true},
        {"other app", with("a", "other"), false},
        {"app id as a number", with("a", 5), false},
        {"no store lists", with("s", Value()), false},
        {"stores not a record", with("s", Value::array()), false},
        {"no list for the store", with("s", {{"itunes", Value::array()}}), false},
        {"list not a list", with("s", {{"play", "hooks"}}), false},
        {"empty list", with("s", {{"play", Value::array()}}), true},
        {"empty list written as a record", with("s", {{"play", Value::object()}}), true},
        {"element not a record", with("s", {{"play", {1}}}), false},
        {"no p", hookWith("p", Value()), false},
        {"no pid", hookWith("pid", Value()), false},
        {"no ty", hookWith("ty", Value()), false},
        {"no pr", hookWith("pr", Value()), false},
        {"pr not a number", hookWith("pr", "first"), false},
        {"pr as text", hookWith("pr", " 2 "), true},
        {"not a record", Value::array(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // validate_settings may convert values in its argument, so it gets a copy and the const
        // case stays as written.
        Value s = c.settings;
        EXPECT_EQ(validate_settings(s, "wendlow", "play"), c.valid);
    }
    Value s = hookWith("pr", " 2 ");
    ASSERT_TRUE(validate_settings(s, "wendlow", "play"));
    EXPECT_EQ(s["s"]["play"][0]["pr"], 2);  // converted in place
    EXPECT_TRUE(s["s"]["play"][0]["pr"].is_number());
}

TEST(AdSettings, VersionIsTheFirstHooksOrZero) {
    Value s = testing::adSettings({testing::adHook("admob", "interstitial", 1, {{"v", "31"}}),
                                   testing::adHook("kidoz", "interstitial", 2)});
    // The version comes back as stored, here the text "31" and not a number.
    EXPECT_EQ(get_settings_version(s, "wendlow", "play"), "31");
    // From here on the answer is the number 0: for a first hook without v, for an empty list, and
    // for settings of another app.
    s["s"]["play"][0].erase("v");
    EXPECT_EQ(get_settings_version(s, "wendlow", "play"), 0);
    EXPECT_EQ(get_settings_version(testing::adSettings({}), "wendlow", "play"), 0);
    EXPECT_EQ(get_settings_version(s, "other", "play"), 0);
}

TEST(AdSettings, RefreshByAge) {
    // Times are in seconds and uh is in hours. With uh "6" the limit is 21600 seconds: an age of
    // 21599 is still fresh, and an age of exactly 21600 asks for an update.
    const long long now = 1'000'000;
    struct Case {
        const char* name;
        Value lastUpdate;  // null: never downloaded
        Value uh;
        bool debug;
        bool update;
    };
    // A last update in the future gives a negative age, here -3600, and counts as fresh. A uh of
    // zero or one that is not a number leaves no waiting time, so an age of one second is enough,
    // and a debug build updates at that age even with uh "6".
    const Case cases[] = {
        {"first start", Value(), "6", false, true},
        {"within the hours", now - 6 * 3600 + 1, "6", false, false},
        {"hours over", now - 6 * 3600, "6", false, true},
        {"clock set back", now + 3600, "6", false, false},
        {"uh zero", now - 1, "0", false, true},
        {"uh not a number", now - 1, "soon", false, true},
        {"uh as a number", now - 1, 2, false, false},
        {"debug build", now - 1, "6", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value data = Value::object();
        // Null leaves the key out altogether, which is how the data looks on a first start,
        // instead of storing a null under it.
        if (!c.lastUpdate.is_null()) data["last_update"] = c.lastUpdate;
        EXPECT_EQ(should_update_settings(data, {{"uh", c.uh}}, now, c.debug), c.update);
    }
}

TEST(AdSettings, TimeBetweenAdsNeedsANumberAboveZero) {
    EXPECT_EQ(timeBetweenAds({{"tba", "120"}}), 120);
    EXPECT_EQ(timeBetweenAds({{"tba", 30}}), 30);
    // Zero, a negative number, text that is no number, null and a record all test false, while
    // "120" as text counts like a number.
    for (Value bad : {Value("0"), Value(-5), Value("soon"), Value(), Value::object()})
        EXPECT_FALSE(timeBetweenAds({{"tba", bad}})) << bad.dump();
}

TEST(AdSettings, DefaultSettingsOnPlayServeTheHouseAdFirst) {
    AdsConfig config;
    // The third value, "27", comes out below as pid, sid and tid of the tamiro provider; the
    // fourth and fifth become the pid and sid of AdMob.
    config.defaultHooks["play"] = {"cbid", "cbsig", "27", "admob-unit", "admob-app"};
    auto settings = engine::decodeJson(lib_ads_settings("wendlow", config));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(validate_settings(*settings, "wendlow", "play"));
    EXPECT_EQ(timeBetweenAds(*settings), 120);
    EXPECT_EQ((*settings)["uh"], "6");

    ParsedSettings p = parse_settings(*settings, playInputs());
    EXPECT_EQ(p.hook_names, std::set<std::string>{"game_restart"});
    EXPECT_FALSE(p.interstitials_disabled);
    EXPECT_FALSE(p.is_eu);
    ASSERT_EQ(p.road_map.size(), 1u);
    const RoadMap& map = p.road_map.at(AdUnit::Interstitial);
    EXPECT_EQ(providersOf(map), (std::vector<std::string>{"tamiro", "admob"}));
    // This hook came in as a chartboost one: parsing hands it to tamiro, gives it the id "27" and
    // keeps the former name in p_orig.
    const Value& house = map.hooks[0].record;
    EXPECT_EQ(house["pid"], "27");
    EXPECT_EQ(house["sid"], "27");
    EXPECT_EQ(house["p_orig"], "chartboost");
    EXPECT_EQ(map.counter, 0);

    ASSERT_EQ(p.providers.size(), 2u);
    EXPECT_EQ(p.provider("tamiro")->init_params, Value({{"pid", "27"}, {"sid", "27"}, {"tid", "27"}}));
    EXPECT_EQ(p.provider("admob")->init_params,
              Value({{"pid", "admob-unit"}, {"sid", "admob-app"}, {"tid", ""}}));
    EXPECT_EQ(p.provider("admob")->lib, "lib_ads.lib_ads_admob");

    // No list for amazon: the default settings do not apply there.
    Value again = *engine::decodeJson(lib_ads_settings("wendlow", config));
    EXPECT_FALSE(validate_settings(again, "wendlow", "amazon"));
}

TEST(AdSettings, PlacementNamesIgnoreBlanksAndEmptyPieces) {
    // Cut at its commas this text gives five pieces; once spaces and the tab are trimmed, three
    // are empty and are dropped, which leaves two names.
    Value s = testing::adSettings({testing::adHook("admob", "interstitial", 1)},
                                  {{"h", " game_restart , ,\tplay_button,, "}});
    ParsedSettings p = parse_settings(s, playInputs());
    EXPECT_EQ(p.hook_names, (std::set<std::string>{"game_restart", "play_button"}));
    EXPECT_FALSE(p.interstitials_disabled);

    // Empty text, text of blanks and commas, and a value that is not text all leave the name set
    // empty, and without a name interstitials are disabled.
    for (Value h : {Value(""), Value(" , "), Value(5)}) {
        Value none = testing::adSettings({testing::adHook("admob", "interstitial", 1)}, {{"h", h}});
        ParsedSettings q = parse_settings(none, playInputs());
        EXPECT_TRUE(q.hook_names.empty()) << h.dump();
        EXPECT_TRUE(q.interstitials_disabled);
        EXPECT_TRUE(q.road_map.empty());  // the interstitial hook was removed with them
    }
}

TEST(AdSettings, RemovalsRemapsAndTheUnitsTheyLeave) {
    // kPlay has no mobvista entry; adding one to a copy lets the same hook run with and without an
    // adapter in the table.
    ProviderTable withMobvista = kPlay;
    withMobvista["mobvista"] = "lib_ads.lib_ads_mobvista";
    struct Case {
        const char* name;
        std::vector<Value> hooks;
        const ProviderTable* table;
        // With showAds off, showRewarded decides whether rewarded videos stay: the AdMob video
        // then survives while the interstitial and the banner beside it go. bannersDisabled
        // removes banner hooks only.
        bool showAds, showRewarded, bannersDisabled;
        // Expected providers for each unit in order of priority. An interstitial_video hook
        // belongs to the interstitial unit, so kidoz 3, admob 1 and unityads 2 come out as admob,
        // unityads, kidoz.
        std::vector<std::string> interstitials, banners, videos;
    };
    using V = std::vector<std::string>;
    // mobvista3 and superawesome2 are renamed to mobvista and superawesome and stay only if the
    // table has that provider. The plain names mobvista and superawesome are dropped even when the
    // table has them, so the test for them must look at the name before the renaming; done
    // afterwards, it would drop the renamed hooks too.
    const Case cases[] = {
        {"mobvista3 served as mobvista",
         {testing::adHook("mobvista3", "interstitial", 1)},
         &withMobvista,
         true,
         false,
         false,
         V{"mobvista"},
         {},
         {}},
        {"mobvista3 without its adapter",
         {testing::adHook("mobvista3", "interstitial", 1)},
         &kPlay,
         true,
         false,
         false,
         {},
         {},
         {}},
        {"legacy mobvista",
         {testing::adHook("mobvista", "interstitial", 1)},
         &withMobvista,
         true,
         false,
         false,
         {},
         {},
         {}},
        {"legacy superawesome",
         {testing::adHook("superawesome", "interstitial", 1)},
         &kPlay,
         true,
         false,
         false,
         {},
         {},
         {}},
        {"superawesome2",
         {testing::adHook("superawesome2", "interstitial", 1)},
         &kPlay,
         true,
         false,
         false,
         V{"superawesome"},
         {},
         {}},
        {"chartboost without tid",
         {testing::adHook("chartboost", "interstitial", 1)},
         &kPlay,
         true,
         false,
         false,
         {},
         {},
         {}},
        {"banners disabled",
         {testing::adHook("admob", "banner", 1), testing::adHook("admob", "interstitial", 2)},
         &kPlay,
         true,
         false,
         true,
         V{"admob"},
         {},
         {}},
        {"banners on",
         {testing::adHook("admob", "banner", 1), testing::adHook("admob", "interstitial", 2)},
         &kPlay,
         true,
         false,
         false,
         V{"admob"},
         V{"admob"},
         {}},
        {"ads off keeps forced rewarded",
         {testing::adHook("admob", "rewarded_video", 1), testing::adHook("kidoz", "interstitial", 2),
          testing::adHook("admob", "banner", 3)},
         &kPlay,
         false,
         true,
         false,
         {},
         {},
         V{"admob"}},
        {"ads off", {testing::adHook("admob", "rewarded_video", 1)}, &kPlay, false, false, false, {}, {}, {}},
        {"sorted by priority",
         {testing::adHook("kidoz", "interstitial", 3), testing::adHook("admob", "interstitial_video", 1),
          testing::adHook("unityads", "interstitial", 2)},
         &kPlay,
         true,
         false,
         false,
         V{"admob", "unityads", "kidoz"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value s = testing::adSettings(c.hooks);
        ParseInputs in = playInputs(c.showAds);
        in.providers = c.table;
        in.showRewarded = c.showRewarded;
        in.bannersDisabled = c.bannersDisabled;
        ParsedSettings p = parse_settings(s, in);
        // A unit without a road map reads as an empty list, so the same comparison serves for
        // units that lost all their hooks.
        auto unit = [&](AdUnit u) { return p.road_map.contains(u) ? providersOf(p.road_map.at(u)) : V{}; };
        EXPECT_EQ(unit(AdUnit::Interstitial), c.interstitials);
        EXPECT_EQ(unit(AdUnit::Banner), c.banners);
        EXPECT_EQ(unit(AdUnit::Video), c.videos);
        // The removals changed the list in the settings themselves.
        EXPECT_EQ(s["s"]["play"].size(), c.interstitials.size() + c.banners.size() + c.videos.size());
    }
}

TEST(AdSettings, InitParamsFollowTheListAfterRemovals) {
    // The play table has neither of these two providers, and a hook whose provider is not in the
    // table is removed before init_params are built.
    ProviderTable table = kPlay;
    table["adcolony"] = "lib_ads.lib_ads_adcolony";
    table["appodeal"] = "lib_ads.lib_ads_appodeal";
    Value s = testing::adSettings({
        testing::adHook("admob", "banner", 1, {{"pid", "b-unit"}, {"sid", "b-app"}}),
        testing::adHook("admob", "interstitial", 2, {{"pid", "i-unit"}, {"sid", "i-app"}}),
        testing::adHook("adcolony", "interstitial", 3, {{"sid", "zone1"}}),
        testing::adHook("adcolony", "rewarded_video", 4, {{"sid", "zone2"}}),
        testing::adHook("appodeal", "interstitial", 5),
        testing::adHook("appodeal", "banner", 6),
        testing::adHook("kidoz", "native", 7),
    });
    ParseInputs in = playInputs();
    in.providers = &table;
    ParsedSettings p = parse_settings(s, in);
    // Both AdMob hooks carry ids; those of the interstitial reach init, although the banner has
    // the better priority.
    EXPECT_EQ(p.provider("admob")->init_params, Value({{"pid", "i-unit"}, {"sid", "i-app"}, {"tid", ""}}));
    // The sids of all AdColony hooks are gathered into one array across ad types, in list order,
    // since a single init has to name both zones.
    EXPECT_EQ(p.provider("adcolony")->init_params["sid"], Value({"zone1", "zone2"}));
    // Appodeal gets one flag for each of the two ad types found among its hooks.
    EXPECT_EQ(p.provider("appodeal")->init_params["interstitial"], true);
    EXPECT_EQ(p.provider("appodeal")->init_params["banner"], true);
    // A native hook gets its provider and init_params, but no road map.
    ASSERT_NE(p.provider("kidoz"), nullptr);
    EXPECT_EQ(p.provider("kidoz")->init_params["pid"], "kidoz-unit");
    for (const auto& [unit, map] : p.road_map)
        for (const auto& h : map.hooks) EXPECT_NE(h.type(), "native");
}

TEST(AdSettings, ParMergesOnlyWhereTheHookHasNoValueAndNeverTheManagersKeys) {
    // success, displayed, last_try and p_orig are the manager's own bookkeeping, so a par that
    // names them must not set them; the other four are ordinary hook keys that may be merged.
    Value par = {{"yAlign", "bottom"}, {"cap", "9"},    {"size", "large"},  {"success", true},
                 {"displayed", 3},     {"last_try", 1}, {"p_orig", "mine"}, {"fpe", 1}};
    // par travels as JSON text inside the hook, hence the dump. The second hook carries text that
    // is not JSON and the third carries JSON that is not a record; neither costs the hook its
    // place in the list.
    Value s = testing::adSettings(
        {testing::adHook("admob", "interstitial", 1, {{"par", par.dump()}, {"fpe", false}}),
         testing::adHook("kidoz", "interstitial", 2, {{"par", "not json"}}),
         testing::adHook("mytarget", "interstitial", 3, {{"par", "[1]"}})});
    ParsedSettings p = parse_settings(s, playInputs());
    const RoadMap& map = p.road_map.at(AdUnit::Interstitial);
    const Hook& h = map.hooks[0];
    EXPECT_EQ(h.record["yAlign"], "bottom");
    EXPECT_EQ(h.record["size"], "large");
    EXPECT_EQ(h.record["cap"], "1");  // its own value stays
    EXPECT_EQ(h.record["fpe"], 1);    // false counts as no value
    EXPECT_FALSE(h.record.contains("p_orig"));
    EXPECT_FALSE(h.record.contains("success"));
    EXPECT_FALSE(h.success.has_value());  // nothing in the settings makes a hook look loaded
    EXPECT_EQ(h.displayed, 0);
    // Equal sizes show that an unusable par added no key to the record.
    EXPECT_EQ(map.hooks[1].record.size(), s["s"]["play"][1].size());
    EXPECT_EQ(map.hooks[2].record.size(), s["s"]["play"][2].size());
}

TEST(AdSettings, EuIsReadAsText) {
    // The value is turned into text and compared with "1": the number 1 matches, whereas true does
    // not, and null counts as no.
    for (auto [eu, expected] :
         {std::pair{Value("1"), true}, std::pair{Value(1), true}, std::pair{Value("0"), false},
          std::pair{Value(true), false}, std::pair{Value(), false}}) {
        Value s = testing::adSettings({}, {{"eu", eu}});
        EXPECT_EQ(parse_settings(s, playInputs()).is_eu, expected) << eu.dump();
    }
}

}  // namespace
}  // namespace wendlow
