/*
 * Builds the descriptions from which the engine simulates ad plugins. Small builders make argument
 * rules, then operations that pair a plugin function's name with a role, then the status words a
 * kind of ad reports, and the network table is written with them. simulatedNetwork copies the
 * finished pieces out of one table entry; simulatedAdNetworks does so for the whole table, adds
 * the one network described here and sorts by provider. The builders return fresh values and share
 * no state, so a caller may change what it gets.
 */
#include "lib_ads/adapters/network_plugins.h"

#include <algorithm>

namespace wendlow::adapters {

namespace plugin {

using engine::ArgKind;
using R = engine::AdOpRole;

ArgRule text(std::string field) {
    return {ArgKind::Text, false, std::move(field)};
}
ArgRule number() {
    return {ArgKind::Number, false, ""};
}
ArgRule flag() {
    return {ArgKind::Bool, false, ""};
}
ArgRule list(std::string field) {
    return {ArgKind::Table, false, std::move(field)};
}
ArgRule callback() {
    return {ArgKind::Callback, false, ""};
}
ArgRule orUnset(ArgRule rule) {
    rule.orUnset = true;
    return rule;
}
// The two flags go after the network's own arguments, so a list holding just pid becomes three
// rules and an empty list becomes two.
Args withConsent(Args args) {
    args.push_back(flag());
    args.push_back(flag());
    return args;
}

// The named builders below go through here. Fields not set, such as alignArg, stateKey and
// required, keep their defaults until a caller changes the returned copy.
AdOperation op(std::string name, R role, Args args, AdKind kind) {
    AdOperation o;
    o.name = std::move(name);
    o.role = role;
    o.kind = kind;
    o.args = std::move(args);
    return o;
}
AdOperation record(std::string name, Args args) {
    return op(std::move(name), R::Record, std::move(args));
}
AdOperation debugMode() {
    return op("SetDebugMode", R::SetDebugMode, {flag()});
}
AdOperation init(Args args) {
    return op("init", R::Init, std::move(args));
}
AdOperation testMode() {
    return op("set_test_mode", R::SetTestMode, {flag()});
}
AdOperation load(std::string name, AdKind kind, Args args) {
    return op(std::move(name), R::Load, std::move(args), kind);
}
AdOperation show(std::string name, AdKind kind, Args args) {
    return op(std::move(name), R::Show, std::move(args), kind);
}
AdOperation ready(std::string name, AdKind kind, Args args) {
    return op(std::move(name), R::IsLoaded, std::move(args), kind);
}
AdOperation readyCallback(std::string name, AdKind kind) {
    return op(std::move(name), R::IsLoadedCallback, {callback()}, kind);
}
// alignArg counts from zero: for the arguments pid, yAlign and a text, the position is argument 1.
AdOperation loadBanner(Args args, int alignArg) {
    AdOperation o = op("load_banner", R::Load, std::move(args), AdKind::Banner);
    o.alignArg = alignArg;
    return o;
}
AdOperation showBanner() {
    return op("show_banner", R::ShowBanner);
}
AdOperation hideBanner() {
    return op("hide_banner", R::HideBanner);
}
// Wrap a finished operation, since the count comes from the arguments it already holds: with two
// arguments, one stays required.
AdOperation optionalLast(AdOperation o) {
    o.required = o.maxArgs() - 1;
    return o;
}

// The two empty words stand where rewardedWords names the finished and the aborted playback.
AdKindWords interstitialWords(std::string displayed, std::string closed) {
    return {AdKind::Interstitial, "interstitial", "loaded", "noads", std::move(displayed), "", "",
            std::move(closed)};
}
AdKindWords skippableWords(std::string displayed, std::string closed) {
    AdKindWords w = interstitialWords(std::move(displayed), std::move(closed));
    w.kind = AdKind::SkippableVideo;
    return w;
}
AdKindWords rewardedWords(std::string aborted) {
    return {AdKind::RewardedVideo, "rewardedVideo",       "loaded",           "noads",
            "show_video_started",  "show_video_finished", std::move(aborted), ""};
}
AdKindWords bannerWords() {
    return {AdKind::Banner, "banner", "loaded", "noads", "", "", "", ""};
}
AdKindWords nativeAdWords() {
    return {AdKind::NativeAd, "native_ad", "loaded", "noads", "opened", "", "", "closed"};
}

}  // namespace plugin

namespace {

// The network's published plugin: a listener given to initialize hears every result, in the fields type
// and phase. Options travel as positional arguments: initialize(listener, app key, test mode, auto cache,
// supported types), isLoaded(type, yAlign), show(type, yAlign), hide(type).
engine::AdNetwork appodeal() {
    using namespace plugin;
    using R = engine::AdOpRole;
    engine::AdNetwork s;
    s.provider = "appodeal";
    s.moduleName = "plugin.appodeal";
    s.statusField = "phase";
    // Four of initialize's five arguments are required, and isLoaded and show may go without
    // yAlign.
    s.operations = {
        optionalLast(op("initialize", R::Init, {callback(), text("pid"), flag(), flag(), list()})),
        optionalLast(op("isLoaded", R::IsLoadedByType, {text(), text("yAlign")})),
        optionalLast(op("show", R::ShowByType, {text(), text("yAlign")})),
        op("hide", R::HideByType, {text()})};
    const AdKind I = AdKind::Interstitial, V = AdKind::RewardedVideo, B = AdKind::Banner;
    s.kinds = {{I, "interstitial", "loaded", "failed", "displayed", "", "", "closed", true},
               {V, "rewardedVideo", "loaded", "failed", "playbackBegan", "playbackEnded", "", "closed", true},
               {B, "banner", "loaded", "failed", "", "", "", "", true}};
    return s;
}

}  // namespace

// statusField is left at the engine's default here, while appodeal sets its own.
engine::AdNetwork simulatedNetwork(const NetworkEntry& entry) {
    engine::AdNetwork s;
    s.provider = entry.provider;
    s.moduleName = "plugin.tamiro.lib_ads." + entry.provider;
    s.eventName = entry.eventName;
    s.operations = entry.plugin.operations;
    s.kinds = entry.plugin.kinds;
    s.initType = entry.plugin.initType;
    s.initStatus = entry.plugin.initStatus;
    return s;
}

std::vector<engine::AdNetwork> simulatedAdNetworks() {
    std::vector<engine::AdNetwork> out;
    for (const NetworkEntry& entry : networkEntries()) out.push_back(simulatedNetwork(entry));
    out.push_back(appodeal());
    // appodeal was appended last, so the sort moves it between applovin and avocarrot; the table's
    // own entries are already in this order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.provider < b.provider; });
    return out;
}

}  // namespace wendlow::adapters
