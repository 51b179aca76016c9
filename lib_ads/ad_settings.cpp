/*
 * Turns the ad settings into what the ad manager runs on. validate_settings comes first, since it
 * makes each pr a number and an empty store list an array inside the settings themselves.
 * parse_settings then rewrites and prunes the store's list in place, and builds provider records
 * and sorted road maps from copies of the surviving hooks. The remaining functions answer single
 * questions about version, age and timing. No state is kept between calls; debug lines go to the
 * sink the caller passes.
 */
#include "lib_ads/ad_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "lib_ads/lib_ads_settings.h"

namespace wendlow::ads {

namespace {

void say(const DebugSink& sink, const std::string& line) {
    // Calling an empty std::function throws, so a caller without a sink is served by this check.
    if (sink) sink(line);
}

// A number written back into the settings: whole numbers stay integers in the saved JSON.
engine::Value numberValue(double n) {
    // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing: 3.0 becomes 3,
    // while 2.5 stays a double. Infinity fails the size test and NaN the equality, so neither
    // reaches the cast.
    if (std::trunc(n) == n && std::fabs(n) < 9.0e15) return static_cast<long long>(n);
    return n;
}

const engine::Value* storeList(const engine::Value& settings, const std::string& store) {
    const engine::Value& s = engine::getField(settings, "s");
    const engine::Value& list = engine::getField(s, store);
    // The pointer leads into the caller's settings and is good only while those live and the list
    // stays in place.
    return list.is_array() ? &list : nullptr;
}

// The keys that only the manager writes: a settings entry never brings them in through `par`.
bool isManagerKey(const std::string& key) {
    return key == "success" || key == "displayed" || key == "last_try" || key == "p_orig";
}

// Ids that are missing or null are left out rather than copied as null, so a reader of init_params
// can test for the key alone.
engine::Value idsOf(const engine::Value& hook) {
    engine::Value ids = engine::Value::object();
    for (const char* key : {"pid", "sid", "tid"}) {
        const engine::Value& v = engine::getField(hook, key);
        if (!v.is_null()) ids[key] = v;
    }
    return ids;
}

// Remaps the legacy provider keys; the debug line tells what became of the hook.
void remap(engine::Value& hook, const DebugSink& sink) {
    const std::string p = engine::getString(hook, "p");
    const std::string ty = engine::toText(engine::getField(hook, "ty"));
    if (p == "mobvista") {
        // The new key is meant to miss in the provider table, so removalReason, which runs right
        // after, drops the hook.
        hook["p"] = "mobvista_disabled";
        say(sink, "disabling legacy version of mobvista");
    } else if (p == "mobvista3") {
        hook["p"] = "mobvista";
        hook["p_orig"] = p;
        say(sink, "remapping " + ty + " / " + p + " to mobvista");
    } else if (p == "chartboost" && !engine::toText(engine::getField(hook, "tid")).empty()) {
        // A chartboost hook counts as crosspromo only with a tid, which then serves as both ids:
        // tid "77" gives p "tamiro", p_orig "chartboost", pid "77" and sid "77". Without a tid the
        // hook stays as it is.
        const engine::Value tid = hook["tid"];
        hook["p"] = "tamiro";
        hook["p_orig"] = p;
        hook["pid"] = tid;
        hook["sid"] = tid;
        say(sink, "remapping crosspromo " + ty + " / " + p + " to tamiro id: " + engine::toText(tid));
    } else if (p == "superawesome") {
        hook["p"] = "superawesome_disabled";
        say(sink, "disabling legacy version of superawesome");
    } else if (p == "superawesome2") {
        hook["p"] = "superawesome";
        hook["p_orig"] = p;
        say(sink, "remapping " + ty + " / " + p + " to superawesome");
    }
}

// The first removal rule that applies, or nothing.
std::optional<std::string> removalReason(const engine::Value& hook, const ParseInputs& in,
                                         bool interstitialsDisabled) {
    const std::string p = engine::getString(hook, "p");
    const std::string ty = engine::getString(hook, "ty");
    // Tested first, and also true when no table was given. A hook that survives therefore has an
    // entry in the table, which addToProvider relies on.
    if (!in.providers || !in.providers->contains(p)) return "removing hook due to no provider lib: ";
    if (in.bannersDisabled && ty == "banner") return "removing hook due to disabled banners: ";
    if (interstitialsDisabled && (ty == "interstitial" || ty == "interstitial_video"))
        return "removing hook due to disabled interstitials: ";
    // With ads switched off, a rewarded video still stays if showRewarded is set; other types go.
    if (!in.showAds && !(ty == "rewarded_video" && in.showRewarded))
        return "removing hook due to disabled ad unit: ";
    return std::nullopt;
}

void addToProvider(ParsedSettings& out, const engine::Value& hook, const ParseInputs& in,
                   const DebugSink& sink) {
    // The first hook of a provider creates its record from that hook's ids; later hooks only add
    // what their network needs. For two vungle hooks with sid "a" and "b", init_params ends up
    // with the first hook's pid and sid ["a", "b"].
    const std::string p = engine::getString(hook, "p");
    const engine::Value& ty = engine::getField(hook, "ty");
    ProviderRecord* record = out.provider(p);
    if (!record) {
        ProviderRecord made;
        made.provider = p;
        auto lib = in.providers->find(p);
        // Used without an end() check because hooks whose provider is not in the table were
        // removed before this call.
        made.lib = lib->second;
        made.init_params = idsOf(hook);
        // Marks the hook's type as wanted, for example "banner": true; AppodealAdapter::init reads
        // these flags to build its list of ad types.
        if (p == "appodeal" && ty.is_string()) made.init_params[ty.get<std::string>()] = true;
        if (p == "adcolony" || p == "vungle") {
            engine::Value sids = engine::Value::array();
            const engine::Value& sid = engine::getField(hook, "sid");
            if (!sid.is_null()) sids.push_back(sid);
            made.init_params["sid"] = std::move(sids);
        }
        say(sink, "loaded provider library: " + made.lib);
        out.providers.push_back(std::move(made));
        // The new record already holds this hook's values, and the record pointer is still null,
        // so the merging below must not run.
        return;
    }
    if (p == "admob") {
        // For admob the ids of an interstitial hook replace those of whichever hook came first;
        // with several interstitials the last in the list wins.
        if (ty == "interstitial") record->init_params = idsOf(hook);
    } else if (p == "appodeal") {
        if (ty.is_string()) record->init_params[ty.get<std::string>()] = true;
    } else if (p == "adcolony" || p == "vungle") {
        const engine::Value& sid = engine::getField(hook, "sid");
        if (!sid.is_null()) {
            engine::Value& sids = record->init_params["sid"];
            if (!sids.is_array()) sids = engine::Value::array();
            sids.push_back(sid);
        }
    }
}

void mergePar(engine::Value& hook) {
    const engine::Value& par = engine::getField(hook, "par");
    if (!par.is_string() || par.get<std::string>().empty()) return;
    auto extra = engine::decodeJson(par.get<std::string>());
    if (!extra || !extra->is_object()) return;
    for (const auto& [key, value] : extra->items()) {
        if (isManagerKey(key)) continue;
        // The entry's own value wins over par unless it is null or false. With cap 2 in the entry
        // and cap 5 in par, 2 stays; without a cap in the entry, 5 is taken.
        const engine::Value& own = engine::getField(hook, key);
        if (own.is_null() || own == false) hook[key] = value;
    }
}

}  // namespace

ProviderTable buildProviderTable(const engine::Value& providerMode, const std::string& store) {
    ProviderTable table;
    const std::string mode = providerMode.is_string() ? providerMode.get<std::string>() : "";
    if (mode == "config") {
        auto config = decodeJsonAllowingTrailingCommas(lib_ads_config());
        // The conditional yields a temporary, which the const reference keeps alive until the end
        // of this block.
        const engine::Value& forStore = config ? engine::getField(*config, store) : engine::Value();
        if (forStore.is_object())
            for (const auto& [key, on] : forStore.items())
                if (on == true) table[key] = adapterModuleName(key);
    } else if (mode == "fyber") {
        table = {{"fyber", adapterModuleName("fyber")}, {"admob", adapterModuleName("admob")}};
    } else if (mode == "appodeal") {
        table = {{"appodeal", adapterModuleName("appodeal")},
                 {"chartboost", adapterModuleName("chartboost")}};
    }
    return table;
}

std::string adapterModuleName(const std::string& provider) {
    return "lib_ads.lib_ads_" + provider;
}

bool validate_settings(engine::Value& settings, const std::string& appId, const std::string& store) {
    if (!settings.is_object()) return false;
    const engine::Value& a = engine::getField(settings, "a");
    if (!a.is_string() || a.get<std::string>() != appId) return false;
    // Checked before the non-const [] below, which would otherwise insert the missing key into the
    // caller's settings.
    if (!settings.contains("s")) return false;
    engine::Value& s = settings["s"];
    if (!s.is_object() || !s.contains(store)) return false;
    engine::Value& list = s[store];
    // An empty list may come written as an empty object.
    if (list.is_object() && list.empty()) list = engine::Value::array();
    if (!list.is_array()) return false;
    for (engine::Value& hook : list) {
        if (!hook.is_object()) return false;
        for (const char* key : {"p", "pid", "pr", "ty"})
            if (engine::getField(hook, key).is_null()) return false;
        auto pr = engine::toNumber(hook["pr"]);
        if (!pr) return false;
        // Written back as the list is walked, so when a later hook is rejected the earlier ones
        // have already been converted.
        hook["pr"] = numberValue(*pr);
    }
    return true;
}

engine::Value get_settings_version(engine::Value settings, const std::string& appId,
                                   const std::string& store) {
    // Works on a by-value copy, because validation edits its argument and asking for the version
    // must leave the caller's settings alone.
    if (!validate_settings(settings, appId, store)) return 0;
    const engine::Value* list = storeList(settings, store);
    if (!list || list->empty()) return 0;
    const engine::Value& v = engine::getField(list->front(), "v");
    return v.is_null() ? engine::Value(0) : v;
}

bool should_update_settings(const engine::Value& data, const engine::Value& settings, long long now,
                            bool debug, const DebugSink& debug_line) {
    bool update = true;
    auto last = engine::toNumber(engine::getField(data, "last_update"));
    if (last) {
        // The absolute difference makes a clock that was set back count as elapsed time too, so a
        // last_update far in the future cannot block updates for good.
        const double since = std::fabs(static_cast<double>(now) - *last);
        say(debug_line, "Time since last settings update: " + engine::numberToText(since));
        const double hours = engine::toNumber(engine::getField(settings, "uh")).value_or(0);
        // With uh 2 the limit is 7200 seconds: 4000 seconds after the last update the answer is
        // no, after 7200 it is yes. With uh 0 the test cannot hold, so an update is always due.
        if (!debug && since < 3600 * hours) update = false;
    }
    say(debug_line, std::string("Should update settings: ") + (update ? "true" : "false"));
    return update;
}

std::optional<double> timeBetweenAds(const engine::Value& settings) {
    auto tba = engine::toNumber(engine::getField(settings, "tba"));
    if (tba && *tba > 0) return tba;
    return std::nullopt;
}

ProviderRecord* ParsedSettings::provider(const std::string& key) {
    for (auto& p : providers)
        if (p.provider == key) return &p;
    return nullptr;
}

ParsedSettings parse_settings(engine::Value& settings, const ParseInputs& in, const DebugSink& debug_line) {
    ParsedSettings out;
    say(debug_line, "parse_settings()");

    out.is_eu = engine::toText(engine::getField(settings, "eu")) == "1";
    say(debug_line, std::string("is EU (gdpr): ") + (out.is_eu ? "true" : "false"));

    // Interstitials stay disabled until a placement name turns up, and names are read only while
    // ads are shown. This must be settled before the removal loop, which uses it.
    out.interstitials_disabled = true;
    const engine::Value& h = engine::getField(settings, "h");
    if (in.showAds && h.is_string() && !h.get<std::string>().empty()) {
        std::string names;
        for (char c : h.get<std::string>())
            if (!std::isspace(static_cast<unsigned char>(c))) names += c;
        size_t start = 0;
        // Whitespace is already gone, so "start, ,end" is read as "start,,end" and gives start and
        // end; the empty piece is skipped. The <= admits the empty piece after a trailing comma,
        // where find returns npos and the loop breaks. A text of commas alone leaves interstitials
        // disabled.
        while (start <= names.size()) {
            size_t comma = names.find(',', start);
            std::string piece =
                names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!piece.empty()) {
                out.hook_names.insert(piece);
                out.interstitials_disabled = false;
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }

    engine::Value* list = nullptr;
    if (settings.is_object() && settings.contains("s") && settings["s"].is_object() &&
        settings["s"].contains(in.store) && settings["s"][in.store].is_array())
        list = &settings["s"][in.store];

    if (list) {
        // Runs from the back so that an erase shifts only hooks already handled. Remapping comes
        // before the removal test, since the provider table must be asked for the new key.
        for (size_t i = list->size(); i-- > 0;) {
            engine::Value& hook = (*list)[i];
            remap(hook, debug_line);
            if (auto reason = removalReason(hook, in, out.interstitials_disabled)) {
                // The line is composed before the erase, after which hook no longer refers to this
                // entry.
                say(debug_line, *reason + engine::toText(engine::getField(hook, "ty")) + " / " +
                                    engine::toText(engine::getField(hook, "p")));
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            }
        }

        std::map<AdUnit, std::vector<Hook>> byUnit;
        for (const engine::Value& entry : *list) {
            engine::Value hook = entry;
            // Comes before the unit check and before mergePar: a hook of unknown type still
            // registers its provider, and keys from par do not reach init_params.
            addToProvider(out, hook, in, debug_line);
            auto unit = unitOfType(engine::getString(hook, "ty"));
            if (!unit) continue;
            mergePar(hook);
            Hook made;
            made.record = std::move(hook);
            byUnit[*unit].push_back(std::move(made));
        }

        for (AdUnit unit : kAdUnits) {
            auto it = byUnit.find(unit);
            if (it == byUnit.end() || it->second.empty()) {
                say(debug_line, std::string("removing adunit type due to no hooks: ") + unitName(unit));
                continue;
            }
            RoadMap map;
            map.hooks = std::move(it->second);
            // Stability matters for equal pr: A with 2, B with 1 and C with 2 become B, A, C, so
            // ties keep the order of the settings list.
            std::stable_sort(map.hooks.begin(), map.hooks.end(),
                             [](const Hook& a, const Hook& b) { return a.priority() < b.priority(); });
            reset_road_map(map);
            say(debug_line, std::string("reset roadmap for ") + unitName(unit));
            out.road_map[unit] = std::move(map);
        }
    }
    return out;
}

void reset_road_map(RoadMap& map) {
    // Each hook keeps success and last_try, so the result of its last load carries over into the
    // new pass.
    for (auto& h : map.hooks) h.displayed = 0;
    map.counter = 0;
    map.listen_to.reset();
    map.last_provider_shown.reset();
    map.skipped.clear();
    map.skippedMode = false;
}

}  // namespace wendlow::ads
