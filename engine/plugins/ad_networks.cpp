/*
 * Describes ad networks as data: for each one its module and event names, the operations it offers
 * with their roles and argument counts, and the words it reports for each kind of ad. Small
 * helpers build the common operations and word sets, and standardAdNetworks assembles them into
 * one table, overriding what differs. findAdNetwork picks an entry, whose operation() and words()
 * then search by name or kind. These lookups return pointers into the table, so it must outlive
 * them and stay unchanged while they are held.
 */
#include "engine/plugins/ad_networks.h"

namespace engine {

namespace {

using K = AdKind;
using R = AdOpRole;

// Operations not tied to a kind of ad keep the default Interstitial, so for them the role is what
// counts, not the kind.
AdOperation op(std::string name, R role, int args, K kind = K::Interstitial) {
    AdOperation o;
    o.name = std::move(name);
    o.role = role;
    o.kind = kind;
    // Sets an exact argument count; optionalLast() or a direct assignment loosens it afterwards.
    o.minArgs = o.maxArgs = args;
    return o;
}
// For calls with neither a kind of ad nor a more specific role, such as the test device lists and
// logging switches.
AdOperation record(std::string name, int args) {
    return op(std::move(name), R::Record, args);
}
// The capitals matter, as operation() compares names exactly.
AdOperation debugMode() {
    return op("SetDebugMode", R::SetDebugMode, 1);
}
// The argument count is the network's own, from 0 to 4 among the entries that use this helper.
AdOperation init(int args) {
    return op("init", R::Init, args);
}
AdOperation testMode() {
    return op("set_test_mode", R::SetTestMode, 1);
}
AdOperation load(std::string name, K kind, int args) {
    return op(std::move(name), R::Load, args, kind);
}
AdOperation show(std::string name, K kind, int args) {
    return op(std::move(name), R::Show, args, kind);
}
// The variant without a callback argument; readyCallback() is the one that takes a function. A
// network may list both under different names.
AdOperation ready(std::string name, K kind, int args) {
    return op(std::move(name), R::IsLoaded, args, kind);
}
AdOperation readyCallback(std::string name, K kind) {
    AdOperation o = op(std::move(name), R::IsLoadedCallback, 1, kind);
    // Argument positions count from 0, so this is the operation's single argument.
    o.callbackArg = 0;
    return o;
}
// alignArg is a position counted from 0 and must be below args: loadBanner(6, 4) puts the
// alignment in the fifth of six arguments.
AdOperation loadBanner(int args, int alignArg) {
    AdOperation o = op("load_banner", R::Load, args, K::Banner);
    o.alignArg = alignArg;
    return o;
}
// Has its own role instead of Show, and its kind stays at the default Interstitial. Code that
// looks for banner operations must go by the role, not the kind.
AdOperation showBanner() {
    return op("show_banner", R::ShowBanner, 0);
}
AdOperation hideBanner() {
    return op("hide_banner", R::HideBanner, 0);
}
// Lowers only the minimum: an operation built with 1 argument then accepts 0 or 1. The operation
// must have at least one argument, or the minimum would become -1.
AdOperation optionalLast(AdOperation o) {
    o.minArgs = o.maxArgs - 1;
    return o;
}

// The words of the reference network; the others differ from it in a few places.
AdKindWords interstitialWords(std::string displayed = "opened", std::string closed = "closed") {
    // Values are matched to the struct's members by position, so a change in member order must be
    // carried through every such list in these tables.
    return {K::Interstitial,  "interstitial", "loaded", "noads", std::move(displayed), "", "",
            std::move(closed)};
}
// A skippable video reports under the interstitial type with the interstitial's words.
AdKindWords skippableWords(std::string displayed = "opened", std::string closed = "closed") {
    AdKindWords w = interstitialWords(std::move(displayed), std::move(closed));
    // Only the kind changes; the type word stays "interstitial". The two kinds therefore cannot be
    // told apart by type, which makes their order in a network's list matter to adKindFromType().
    w.kind = K::SkippableVideo;
    return w;
}
// The aborted word is a parameter because some networks report an early end under another status.
AdKindWords rewardedWords(std::string aborted = "show_video_aborted") {
    return {K::RewardedVideo,     "rewardedVideo",       "loaded",           "noads",
            "show_video_started", "show_video_finished", std::move(aborted), ""};
}
AdKindWords bannerWords() {
    return {K::Banner, "banner", "loaded", "noads", "", "", "", ""};
}
AdKindWords nativeAdWords() {
    return {K::NativeAd, "native_ad", "loaded", "noads", "opened", "", "", "closed"};
}

AdNetwork network(std::string provider, std::string eventName) {
    AdNetwork s;
    // Must come before the provider is moved from on the next line, or the module name could lose
    // its last part.
    s.moduleName = "plugin.tamiro.lib_ads." + provider;
    s.provider = std::move(provider);
    s.eventName = std::move(eventName);
    return s;
}

}  // namespace

// Builds a new table on each call, so keep the result in a variable before searching it: a pointer
// found in a temporary table dangles once the statement ends. Each block has its own local entry,
// finished completely and then moved into the table.
std::vector<AdNetwork> standardAdNetworks() {
    std::vector<AdNetwork> t;

    {
        AdNetwork s = network("adcolony", "AdColonyEvent");
        // Argument counts belong to the single operation, not to the network: here show_video
        // takes one argument and show_interstitial none.
        s.operations = {debugMode(),
                        init(4),
                        testMode(),
                        load("load_interstitial", K::Interstitial, 2),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        load("load_video", K::RewardedVideo, 2),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 1)};
        s.kinds = {interstitialWords(), rewardedWords()};
        // The only entry that names a type and status for the end of initialisation; the others
        // keep the struct's defaults.
        s.initType = "init";
        s.initStatus = "success";
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("admob", "AdmobEvent");
        // Built ahead of the list because load() has no parameter for the alignment, which sits in
        // the fifth of the six arguments.
        AdOperation nativeLoad = load("load_native_ad", K::NativeAd, 6);
        nativeLoad.alignArg = 4;
        // Both readiness checks take a callback here, while most other entries that have such
        // checks use the plain form. A caller must pass exactly one argument.
        s.operations = {debugMode(),
                        init(3),
                        record("set_test_devices", 1),
                        record("list_test_devices", 0),
                        load("load_interstitial", K::Interstitial, 4),
                        readyCallback("is_interstitial_loaded", K::Interstitial),
                        show("show_interstitial", K::Interstitial, 0),
                        loadBanner(6, 4),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 4),
                        readyCallback("is_video_loaded", K::RewardedVideo),
                        show("show_video", K::RewardedVideo, 0),
                        nativeLoad,
                        show("show_native_ad", K::NativeAd, 0)};
        // The type words of the four kinds all differ, so a reported type leads back to exactly
        // one kind.
        s.kinds = {interstitialWords(), bannerWords(), rewardedWords(), nativeAdWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("applovin", "ApplovinEvent");
        // Both loads accept zero or one argument: load() sets minimum and maximum to 1, then
        // optionalLast() lowers the minimum to 0.
        s.operations = {debugMode(),
                        init(2),
                        testMode(),
                        optionalLast(load("load_interstitial", K::Interstitial, 1)),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        optionalLast(load("load_video", K::RewardedVideo, 1)),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0)};
        // Its adapter maps no aborted playback, so an early end is reported as an error.
        s.kinds = {interstitialWords("displayed"), rewardedWords("show_video_error")};
        t.push_back(std::move(s));
    }
    {
        // The network's published plugin: a listener given to initialize hears every result, in the
        // fields type and phase. Options travel as positional arguments: initialize(listener, app key,
        // test mode, auto cache, supported types), isLoaded(type, yAlign), show(type, yAlign), hide(type).
        AdNetwork s;
        // Filled in by hand because network() would put the common prefix before the module name.
        // No event name is set, as results go to the listener passed to initialize.
        s.provider = "appodeal";
        s.moduleName = "plugin.appodeal";
        // Replaces the default field name, since this plugin puts the status word in phase.
        s.statusField = "phase";
        AdOperation initialize = op("initialize", R::Init, 5);
        initialize.callbackArg = 0;
        // Four or five arguments are accepted, so the supported types may be left out, while the
        // listener in position 0 may not.
        initialize.minArgs = 4;
        // One operation serves several kinds of ad and the type argument picks among them, hence
        // the ByType roles. The kind stored in these operations is just the default of op().
        // isLoaded and show take one or two arguments, hide exactly one.
        s.operations = {initialize, optionalLast(op("isLoaded", R::IsLoadedByType, 2)),
                        optionalLast(op("show", R::ShowByType, 2)), op("hide", R::HideByType, 1)};
        // Written out in full because the helpers cannot express it: they fix the failure word as
        // "noads", where this plugin says "failed", and they leave the last member at its default,
        // which is set to true here.
        AdKindWords inter{
            K::Interstitial, "interstitial", "loaded", "failed", "displayed", "", "", "closed", true};
        AdKindWords rewarded{K::RewardedVideo,
                             "rewardedVideo",
                             "loaded",
                             "failed",
                             "playbackBegan",
                             "playbackEnded",
                             "",
                             "closed",
                             true};
        AdKindWords banner{K::Banner, "banner", "loaded", "failed", "", "", "", "", true};
        // Each kind has its own type word, so the order of this list does not affect
        // adKindFromType().
        s.kinds = {inter, rewarded, banner};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("avocarrot", "AvocarrotEvent");
        // Videos have two readiness checks: is_video_ready takes nothing, while is_video_loaded
        // takes a callback. They differ in role as well as name, so neither can stand in for the
        // other. The banner's alignment is the second of three arguments.
        s.operations = {debugMode(),
                        init(1),
                        load("load_interstitial", K::Interstitial, 1),
                        ready("is_interstitial_ready", K::Interstitial, 0),
                        show("show_interstitial", K::Interstitial, 0),
                        loadBanner(3, 1),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_ready", K::RewardedVideo, 0),
                        readyCallback("is_video_loaded", K::RewardedVideo),
                        show("show_video", K::RewardedVideo, 0),
                        record("set_test_devices", 1),
                        record("list_test_devices", 0)};
        s.kinds = {interstitialWords("displayed"), bannerWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("chartboost", "ChartboostEvent");
        // The interstitial uses the bare names load, isLoaded and show. Nothing in those names
        // tells the kind, so it has to come from the operation's kind member.
        s.operations = {debugMode(),
                        init(2),
                        load("load", K::Interstitial, 0),
                        ready("isLoaded", K::Interstitial, 0),
                        show("show", K::Interstitial, 0),
                        load("load_video", K::RewardedVideo, 0),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0),
                        record("SetSDKLogging", 1)};
        s.kinds = {interstitialWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("fyber", "FyberEvent");
        // Has no readiness check for either kind, so operation() returns null for one. It is the
        // only entry with destroy_banner, a separate role from hiding. The banner's alignment
        // comes first of its two arguments.
        s.operations = {debugMode(),
                        init(2),
                        load("load_interstitial", K::Interstitial, 0),
                        show("show_interstitial", K::Interstitial, 0),
                        loadBanner(2, 0),
                        showBanner(),
                        hideBanner(),
                        op("destroy_banner", R::DestroyBanner, 0),
                        load("load_video", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0)};
        // The closing word repeats the operation's name instead of the usual "closed"; only the
        // interstitial is affected.
        s.kinds = {interstitialWords("displayed", "show_interstitial_closed"), bannerWords(),
                   rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("inmobi", "InMobiEvent");
        // The banner's alignment is the second and last argument, the reverse of networks that put
        // it first.
        s.operations = {debugMode(),
                        init(3),
                        load("load_interstitial", K::Interstitial, 1),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        loadBanner(2, 1),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0)};
        s.kinds = {interstitialWords(), bannerWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        // Rewarded videos are never asked for: the network caches them itself and opens with "opened".
        AdNetwork s = network("ironsource", "IronsourceEvent");
        // There is no load operation for rewarded videos, only a readiness check and a show, so a
        // lookup of load_video gives null. Both show operations accept zero or one argument.
        s.operations = {debugMode(),
                        init(3),
                        load("load_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        optionalLast(show("show_interstitial", K::Interstitial, 1)),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        optionalLast(show("show_video", K::RewardedVideo, 1)),
                        record("check_integration", 0)};
        // Starts from the common words and changes two members, so the type, load and finish words
        // stay in step with the other networks.
        AdKindWords rewarded = rewardedWords();
        rewarded.displayed = "opened";
        rewarded.autoCache = true;
        s.kinds = {interstitialWords(), rewarded};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("kidoz", "KidozEvent");
        s.operations = {debugMode(),
                        init(2),
                        load("load_interstitial", K::Interstitial, 0),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        load("load_video", K::RewardedVideo, 0),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0)};
        // Spelled out because interstitialWords() has no parameter for the failure word, which is
        // "failed" here instead of "noads".
        AdKindWords inter{K::Interstitial, "interstitial", "loaded", "failed", "displayed", "", "", "closed"};
        // The reward comes as its own status; every video then ends with "closed".
        AdKindWords rewarded{K::RewardedVideo, "rewardedVideo", "loaded", "failed",
                             "displayed",      "reward",        "",       "closed"};
        s.kinds = {inter, rewarded};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("mobvista", "MobvistaEvent");
        // Counts differ even between matching operations: is_video_loaded takes one argument where
        // the other two checks take none, and show_video takes two where the other shows take
        // none. Treat each count separately when changing this list.
        s.operations = {debugMode(),
                        init(4),
                        load("load_interstitial", K::Interstitial, 1),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        load("load_skippable_video", K::SkippableVideo, 1),
                        show("show_skippable_video", K::SkippableVideo, 0),
                        ready("is_skippable_video_loaded", K::SkippableVideo, 0),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_loaded", K::RewardedVideo, 1),
                        show("show_video", K::RewardedVideo, 2)};
        // The plain interstitial must stand before the skippable video. Both have the type word
        // "interstitial", and adKindFromType() returns the first match, so swapping them would
        // turn interstitial events into skippable ones.
        s.kinds = {interstitialWords(), skippableWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("mytarget", "MyTargetEvent");
        // Offers no readiness check, so whether an ad is loaded cannot be asked through an
        // operation of this entry.
        s.operations = {debugMode(),
                        init(2),
                        load("load_interstitial", K::Interstitial, 1),
                        show("show_interstitial", K::Interstitial, 0),
                        loadBanner(2, 1),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 1),
                        show("show_video", K::RewardedVideo, 0)};
        s.kinds = {interstitialWords(), bannerWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("onemobile", "OnemobileEvent");
        // Only interstitials and banners are described, so words() returns null for either kind of
        // video. The banner's alignment is the third of four arguments.
        s.operations = {debugMode(),
                        init(1),
                        load("load_interstitial", K::Interstitial, 2),
                        show("show_interstitial", K::Interstitial, 0),
                        loadBanner(4, 2),
                        showBanner(),
                        hideBanner()};
        s.kinds = {interstitialWords(), bannerWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("smaato", "SmaatoEvent");
        s.operations = {debugMode(),
                        init(1),
                        load("load_interstitial", K::Interstitial, 2),
                        show("show_interstitial", K::Interstitial, 0),
                        load("load_skippable_video", K::SkippableVideo, 2),
                        show("show_skippable_video", K::SkippableVideo, 0),
                        loadBanner(4, 2),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 2),
                        show("show_video", K::RewardedVideo, 0)};
        // The same order rule holds here: the interstitial goes before the skippable video that
        // shares its type word.
        s.kinds = {interstitialWords(), skippableWords(), bannerWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("startapp", "StartAppEvent");
        // load_banner has a single argument, the alignment at position 0, while the interstitial
        // and video loads take none.
        s.operations = {debugMode(),
                        init(1),
                        load("load_interstitial", K::Interstitial, 0),
                        show("show_interstitial", K::Interstitial, 0),
                        ready("is_interstitial_loaded", K::Interstitial, 0),
                        loadBanner(1, 0),
                        showBanner(),
                        hideBanner(),
                        load("load_video", K::RewardedVideo, 0),
                        ready("is_video_loaded", K::RewardedVideo, 0),
                        show("show_video", K::RewardedVideo, 0)};
        s.kinds = {interstitialWords(), bannerWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("superawesome", "SuperawesomeEvent");
        // init takes no arguments, but each load, show and readiness check takes one, including
        // the shows that need none in most other entries.
        s.operations = {debugMode(),
                        init(0),
                        testMode(),
                        record("set_parental_gate_mode", 1),
                        load("load_interstitial", K::Interstitial, 1),
                        show("show_interstitial", K::Interstitial, 1),
                        ready("is_interstitial_loaded", K::Interstitial, 1),
                        load("load_skippable_video", K::SkippableVideo, 1),
                        show("show_skippable_video", K::SkippableVideo, 1),
                        ready("is_skippable_video_loaded", K::SkippableVideo, 1),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_loaded", K::RewardedVideo, 1),
                        show("show_video", K::RewardedVideo, 1)};
        // Opens with "displayed"; its adapter maps no aborted playback.
        s.kinds = {interstitialWords("displayed"), skippableWords("displayed"),
                   rewardedWords("show_video_error")};
        t.push_back(std::move(s));
    }
    {
        // No plain interstitial: the skippable video fills that slot and ends with "finished".
        AdNetwork s = network("unityads", "UnityAdsEvent");
        // A lookup of load_interstitial gives null here. Code that wants an ad for the
        // interstitial slot has to use the skippable video operations.
        s.operations = {debugMode(),
                        init(4),
                        load("load_skippable_video", K::SkippableVideo, 1),
                        ready("is_skippable_video_loaded", K::SkippableVideo, 1),
                        show("show_skippable_video", K::SkippableVideo, 1),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_loaded", K::RewardedVideo, 1),
                        show("show_video", K::RewardedVideo, 1)};
        // With no plain interstitial in the list, the type word "interstitial" resolves to
        // SkippableVideo for this network.
        s.kinds = {skippableWords("displayed", "finished"), rewardedWords()};
        t.push_back(std::move(s));
    }
    {
        AdNetwork s = network("vungle", "VungleEvent");
        AdOperation setGdpr = op("set_gdpr_status", R::SetNumber, 1);
        // The setter and getter must carry the same key, as it is what ties the number written by
        // one to the number read by the other.
        setGdpr.stateKey = "gdpr_status";
        AdOperation getGdpr = op("get_gdpr_status", R::GetNumber, 0);
        getGdpr.stateKey = "gdpr_status";
        s.operations = {debugMode(),
                        init(4),
                        load("load_interstitial", K::Interstitial, 1),
                        ready("is_interstitial_loaded", K::Interstitial, 1),
                        show("show_interstitial", K::Interstitial, 1),
                        load("load_video", K::RewardedVideo, 1),
                        ready("is_video_loaded", K::RewardedVideo, 1),
                        show("show_video", K::RewardedVideo, 1),
                        record("SetSDKLogging", 1),
                        getGdpr,
                        setGdpr};
        // Both kinds use the common words unchanged, so a change to the helpers' defaults reaches
        // this entry too.
        s.kinds = {interstitialWords(), rewardedWords()};
        t.push_back(std::move(s));
    }
    return t;
}

// Gives wording for people, not the networks' type words: a rewarded video is "rewarded video"
// here but "rewardedVideo" in the tables, so the result must not be passed to adKindFromType().
const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::SkippableVideo:
            return "skippable video";
        case AdKind::RewardedVideo:
            return "rewarded video";
        case AdKind::Banner:
            return "banner";
        case AdKind::NativeAd:
            return "native ad";
    }
    // Reached only for a value outside the enumerators above. With no default case, compilers can
    // warn when a new kind is not handled.
    return "?";
}

// Compares the whole name, case included, and returns null if the network lacks the operation. For
// instance, load_banner is found only on networks with a banner load. The pointer refers to an
// element of operations and dangles if that list is changed.
const AdOperation* AdNetwork::operation(std::string_view name) const {
    for (const auto& o : operations)
        if (o.name == name) return &o;
    return nullptr;
}

// Returns null when the network does not describe this kind, so check before using the result.
// Searching by kind keeps skippable videos and interstitials apart, which searching by type
// cannot.
const AdKindWords* AdNetwork::words(AdKind kind) const {
    for (const auto& w : kinds)
        if (w.kind == kind) return &w;
    return nullptr;
}

// Accepts the short provider name or the full module name, such as "appodeal" or
// "plugin.appodeal". Both are compared exactly, and an unknown name gives null.
const AdNetwork* findAdNetwork(const std::vector<AdNetwork>& table, std::string_view providerOrModule) {
    for (const auto& s : table)
        if (s.provider == providerOrModule || s.moduleName == providerOrModule) return &s;
    return nullptr;
}

// Writes kind only when it returns true; on false the caller's value is left as it was.
bool adKindFromType(const AdNetwork& net, std::string_view type, AdKind& kind) {
    // Skippable videos share the interstitial's type word; the plain interstitial wins.
    for (const auto& w : net.kinds) {
        // The first match ends the search, so the order in which a network lists its kinds decides
        // between kinds that share a type word.
        if (w.type == type) {
            kind = w.kind;
            return true;
        }
    }
    return false;
}

}  // namespace engine
