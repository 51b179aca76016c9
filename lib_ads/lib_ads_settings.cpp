/*
 * Builds the default ad settings as JSON text, holds the fixed table of networks per store, and
 * decodes JSON that has surplus trailing commas. The settings text comes from one hook builder and
 * one configuration lookup, filled in for two stores and then encoded. The table needs the
 * tolerant decoder, which strips the commas first and leaves the parsing to engine::decodeJson.
 * Nothing here keeps state, so the functions can be called in any order.
 */
#include "lib_ads/lib_ads_settings.h"

namespace wendlow {

namespace {

// The parameters are the fields that differ between hooks; the others are fixed. Here pr is stored
// as a number while we, v and cap stay text: the first play hook carries pr 1, we "3", v "30" and
// cap "1".
engine::Value defaultHook(std::string p, std::string pid, std::string sid, std::string tid, int pr,
                          std::string we, std::string v, std::string cap) {
    return {{"p", std::move(p)},
            {"pid", std::move(pid)},
            {"sid", std::move(sid)},
            {"tid", std::move(tid)},
            {"t", "60"},
            {"s", 0},
            {"f", 0},
            {"pr", pr},
            {"we", std::move(we)},
            {"v", std::move(v)},
            {"par", ""},
            {"ty", "interstitial"},
            {"cap", std::move(cap)},
            {"mid", 0},
            {"fpe", 0}};
}

// A store missing from the configuration gets default-constructed ids, so its hooks are still
// built and the text keeps its shape.
DefaultHookIds idsFor(const AdsConfig& config, const std::string& store) {
    auto it = config.defaultHooks.find(store);
    return it == config.defaultHooks.end() ? DefaultHookIds{} : it->second;
}

}  // namespace

std::string lib_ads_settings(const std::string& appId, const AdsConfig& config) {
    // Both stores are filled in, whichever one is running. Chartboost hooks carry the app id in
    // pid and the signature in sid; admob hooks carry the ad unit in pid and the app id in sid.
    const DefaultHookIds play = idsFor(config, "play");
    const DefaultHookIds itunes = idsFor(config, "itunes");
    engine::Value settings = {
        {"c", "-- Default Country --"},
        {"cc", "00"},
        {"eu", "0"},
        {"d", "2018-12-05"},
        {"ts", "2018-12-06 10:03:30"},
        {"a", appId},
        {"u", "1"},
        {"uh", "6"},
        {"h", "game_restart"},
        {"tba", "120"},
        {"s",
         {{"play",
           {defaultHook("chartboost", play.chartboostAppId, play.chartboostAppSignature, play.houseAdId, 1,
                        "3", "30", "1"),
            defaultHook("admob", play.admobInterstitialUnit, play.admobAppId, "", 2, "1", "30", "1")}},
          {"itunes",
           {defaultHook("chartboost", itunes.chartboostAppId, itunes.chartboostAppSignature, itunes.houseAdId,
                        1, "1", "3", "2"),
            defaultHook("admob", itunes.admobInterstitialUnit, itunes.admobAppId, "", 2, "1", "3", "1")}}}},
    };
    return engine::encodeJson(settings);
}

std::string_view lib_ads_config() {
    // The literal lives as long as the program, so the returned view stays valid.
    return R"({
  "play": {"tamiro": true, "adcolony": false, "admob": true, "applovin": false, "avocarrot": false,
           "chartboost": false, "fyber": false, "inmobi": false, "ironsource": false, "kidoz": true,
           "mobvista": false, "mytarget": true, "onemobile": false, "smaato": false, "startapp": false,
           "superawesome": true, "unityads": true, "vungle": false},
  "amazon": {"tamiro": true, "adcolony": true, "admob": true, "applovin": false, "avocarrot": false,
             "chartboost": false, "fyber": false, "inmobi": false, "ironsource": false, "kidoz": false,
             "mobvista": false, "mytarget": false, "onemobile": false, "smaato": false, "startapp": false,
             "superawesome": false, "unityads": false, "vungle": false},
  "itunes": {"tamiro": true, "adcolony": false, "admob": true, "applovin": false, "chartboost": false,
             "inmobi": false, "ironsource": false, "kidoz": true, "mobvista": false, "mytarget": true,
             "superawesome": true, "unityads": true, "vungle": false},
})";
}

std::optional<engine::Value> decodeJsonAllowingTrailingCommas(std::string_view text) {
    // Drops every comma whose next non-blank character closes an object or array; strings are copied as
    // they are.
    std::string cleaned;
    cleaned.reserve(text.size());
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            cleaned += c;
            if (c == '\\' && i + 1 < text.size()) {
                // The escaped character is copied along with its backslash, so a quote written as
                // \" does not end the string.
                cleaned += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        if (c == ',') {
            size_t j = i + 1;
            while (j < text.size() &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r'))
                ++j;
            // Only the comma goes: "[1, 2, ]" becomes "[1, 2 ]". A comma at the very end of the
            // text is kept.
            if (j < text.size() && (text[j] == '}' || text[j] == ']')) continue;
        }
        cleaned += c;
    }
    return engine::decodeJson(cleaned);
}

}  // namespace wendlow
