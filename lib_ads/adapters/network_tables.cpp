// The table of every network the adapter engine serves. Most maps are the reference map with a few rows
// changed; the helpers below build that map and its usual variations.

#include <algorithm>

#include "lib_ads/adapters/network_entry.h"
#include "lib_ads/adapters/network_plugins.h"

namespace wendlow::adapters {

namespace {

using A = Arg;
using K = engine::AdKind;
namespace pl = plugin;

// Sets just the operation and its arguments. The bridge fields and configKey keep their defaults,
// and the entries that need them fill them in on the returned value.
Call call(std::string op, std::vector<Arg> args = {}) {
    Call c;
    c.op = std::move(op);
    c.args = std::move(args);
    return c;
}

// The base of the operation builders. It marks the slot as offered, so a slot an entry does not
// assign stays at its default. needs is a bit mask of ids, as in kPid | kSid. Despite the name it
// also builds shows: superawesome uses it for a show that needs a pid.
Operation load(std::string op, std::vector<Arg> args, unsigned needs, std::string word,
               LogWhen log = LogWhen::WithNeeds) {
    Operation o;
    o.offered = true;
    o.plugin = call(std::move(op), std::move(args));
    o.needs = needs;
    o.analytics = std::move(word);
    o.log = log;
    return o;
}
// Starts with no needs and LogWhen::Always. An entry may still set needs on the result, as
// adcolony does for its rewarded show, and the logging rule then stays as it is unless it is
// changed too.
Operation always(std::string op, std::vector<Arg> args, std::string word) {
    return load(std::move(op), std::move(args), kNone, std::move(word), LogWhen::Always);
}
// For calls without an analytics word; the entries use it to show, hide and destroy banners.
Operation plain(std::string op, std::vector<Arg> args = {}) {
    return load(std::move(op), std::move(args), kNone, "", LogWhen::Never);
}
// A rewarded show: the adapter's readiness decides, and the flag is cleared before the show.
Operation rewardedShow(std::string op, std::vector<Arg> args = {}, bool clearFlag = true,
                       Gate gate = Gate::Ready) {
    // No ids are asked for at this point. An entry whose show passes an id sets needs afterwards,
    // and mobvista and superawesome also move log to WithNeeds.
    Operation o = always(std::move(op), std::move(args), "rewarded_show");
    o.gate = gate;
    o.clearFlag = clearFlag;
    return o;
}
// Adds a question to put to the plugin before the operation. The gate has to fit how the plugin
// answers: Gate::Plugin for a returned answer, Gate::PluginCallback for one handed to a callback,
// as in admob.
Operation gated(Operation o, Call check, Gate gate = Gate::Plugin) {
    o.gate = gate;
    o.check = std::move(check);
    return o;
}
// inmobi and mytarget wrap load, show and hide of the banner alike, so the three slots keep the
// same standing.
Operation optional(Operation o) {
    o.optional = true;
    return o;
}

// Leaves check empty, as the answer comes from the flag the event rows write. An entry using this
// therefore needs rewardedRows with flag left on; otherwise no row would record a loaded or a
// failed video.
Readiness fromFlag(bool printName = true) {
    Readiness r;
    r.offered = true;
    r.fromFlag = true;
    r.printName = printName;
    return r;
}
// The answer comes from the plugin, so the entry's event rows need not keep a flag. When check
// passes an id, needs should name the same id: mobvista passes Sid and gives kSid.
Readiness fromPlugin(Call check, unsigned needs = kNone, bool printName = true) {
    Readiness r;
    r.offered = true;
    r.check = std::move(check);
    r.needs = needs;
    r.printName = printName;
    return r;
}

// A short name for the public eventRow, defined at the end, so that rows made here and by other
// callers are filled in the same way.
EventRow row(std::string type, std::string status, std::string event, std::string action,
             std::optional<bool> success, std::string analytics) {
    return eventRow(std::move(type), std::move(status), std::move(event), std::move(action), success,
                    std::move(analytics));
}
// Empty event and action and no success value leave a row that carries just its analytics word.
// adcolony leaves that empty as well and hangs a plugin call on the row instead.
EventRow logOnly(std::string type, std::string status, std::string analytics) {
    return row(std::move(type), std::move(status), "", "", std::nullopt, std::move(analytics));
}

using Rows = std::vector<EventRow>;

// Appends in order and leaves the rows already in place at their index, which matters where an
// entry later changes a row by position, as fyber does.
void add(Rows& to, const Rows& rows) {
    to.insert(to.end(), rows.begin(), rows.end());
}

// A kind's load result, display and close in the network's own words; analytics words by `prefix`.
Rows lifecycle(const std::string& type, const std::string& event, const std::string& prefix,
               const std::string& failed, const std::string& displayed, const std::string& closed,
               const std::string& loadAction = "preload") {
    // The loaded row is at index 0 and the failed row at index 1 whatever words are passed.
    // interstitialRows, rewardedRows and fyber change these rows by index, so anything new has to
    // go after them.
    Rows r{row(type, "loaded", event, loadAction, true, prefix + "_loaded"),
           row(type, failed, event, loadAction, false, prefix + "_noads")};
    // An empty word means the network does not report that step, and no row is made for it. A
    // banner passes both words empty and gets two rows; an interstitial with "opened" and "closed"
    // gets four.
    if (!displayed.empty())
        r.push_back(row(type, displayed, event, "displayed", std::nullopt, prefix + "_displayed"));
    if (!closed.empty()) r.push_back(row(type, closed, event, "closed", std::nullopt, prefix + "_closed"));
    return r;
}

// The reference interstitial rows; `opened` is the network's word for the ad now covering the game.
Rows interstitialRows(const std::string& opened = "opened", bool info = true) {
    // Four lifecycle rows and one for the click. The failed word is fixed as "noads" and the
    // closing word as "closed", so networks that say otherwise, such as fyber, kidoz and unityads,
    // build their rows from lifecycle directly.
    Rows r = lifecycle("interstitial", "interstitial_event", "interstitial", "noads", opened, "closed");
    // Index 1 is the "noads" row. chartboost passes false to leave the mark off.
    r[1].info = info;
    r.push_back(logOnly("interstitial", "clicked", "interstitial_clicked"));
    return r;
}

// The load result carries the action "show" instead of "preload", and the empty words drop the
// displayed and closed rows. With the click that makes three rows.
Rows bannerRows() {
    Rows r = lifecycle("banner", "banner_event", "banner", "noads", "", "", "show");
    r.push_back(logOnly("banner", "clicked", "banner_clicked"));
    return r;
}

// What may differ between networks in rewardedRows. Callers name just the fields they change, as
// in {.flag = false, .aborted = false}. The language wants such names in declaration order, so
// moving a field can stop those calls from compiling.
struct RewardedWords {
    bool flag = true;               // loaded and noads write rewarded_video_preloaded
    std::string click = "clicked";  // the status logged as a click ("left_app" in the reference)
    // Off for applovin and superawesome, whose plugins report an early end as "show_video_error".
    bool aborted = true;
    // Off for avocarrot, which keeps the aborted row.
    bool error = true;
};
// The defaults give seven rows: loaded, noads, started, finished, error, aborted and clicked.
// Turning aborted off leaves six.
Rows rewardedRows(const RewardedWords& w = {}) {
    const std::string t = "rewardedVideo";
    // The closing word is left empty because these videos end with one of the playback_ended rows
    // below, where success tells a full view from a failed or broken-off one.
    Rows r = lifecycle(t, "video_event", "rewarded", "noads", "show_video_started", "");
    r.push_back(row(t, "show_video_finished", "video_event", "playback_ended", true, "rewarded_finished"));
    // Relies on lifecycle putting loaded first and noads second. The false on the second row is a
    // value to write, which clears an earlier true; it does not mean that the row leaves the flag
    // alone.
    if (w.flag) {
        r[0].flag = true;
        r[1].flag = false;
    }
    if (w.error)
        r.push_back(row(t, "show_video_error", "video_event", "playback_ended", false, "rewarded_error"));
    if (w.aborted)
        r.push_back(row(t, "show_video_aborted", "video_event", "playback_ended", false, "rewarded_aborted"));
    // An empty word drops the click row, as for fyber.
    if (!w.click.empty()) r.push_back(logOnly(t, w.click, "rewarded_clicked"));
    return r;
}

// The reference map's interstitial, banner and rewarded rows, as most networks use them.
Rows referenceRows() {
    // Five interstitial rows, three for the banner and seven for the rewarded video, fifteen in
    // all. They fit a plugin described with the default words: one that opens an interstitial with
    // "displayed" would have no row for that status.
    Rows r = interstitialRows();
    add(r, bannerRows());
    add(r, rewardedRows());
    return r;
}

// The analytics words are all empty, so these five rows name game events without a word to log.
// The clicked row has neither.
Rows nativeAdRows() {
    const std::string t = "native_ad";
    Rows r{row(t, "loaded", "native_ad_event", "preload", true, ""),
           row(t, "noads", "native_ad_event", "preload", false, ""),
           row(t, "closed", "native_ad_event", "closed", std::nullopt, ""),
           row(t, "opened", "native_ad_event", "displayed", std::nullopt, ""), logOnly(t, "clicked", "")};
    // Index 1 is the "noads" row, marked the same way as in interstitialRows.
    r[1].info = true;
    return r;
}

// --- Developer panels.

using P = PanelAction;
using Group = std::vector<PanelButton>;

// The other button builders start from this one and add a call or a line, so what is set here
// holds for every button.
PanelButton button(std::string label, PanelAction action, std::string params = "") {
    PanelButton b;
    b.label = std::move(label);
    b.action = action;
    b.params = std::move(params);
    return b;
}
// For a call whose answer is of no interest to the panel; answerButton is the one that prints it.
PanelButton pluginButton(std::string label, Call c) {
    PanelButton b = button(std::move(label), P::PluginCall);
    b.call = std::move(c);
    return b;
}
// line is the text that goes with the answer, such as "interstitial ready: ". params names the set
// of ids to use and must be given when the call passes an id, as superawesome does with kInter for
// Pid.
PanelButton answerButton(std::string label, std::string line, Call c, std::string params = "") {
    PanelButton b = button(std::move(label), P::PluginAnswer, std::move(params));
    b.call = std::move(c);
    b.line = std::move(line);
    return b;
}
// Holds no plugin call, because the question goes to the adapter's own readiness. The same button
// therefore serves networks that answer from the flag and networks that ask the plugin.
PanelButton readyButton(std::string label, std::string line, std::string params = "") {
    PanelButton b = button(std::move(label), P::RewardedReady, std::move(params));
    b.line = std::move(line);
    return b;
}
// Prints the readiness answer alone.
PanelButton bareReadyButton(std::string label, std::string params) {
    // The line is passed empty, and bareAnswer sets this apart from a readyButton that merely has
    // no line, such as the one in kidoz.
    PanelButton b = readyButton(std::move(label), "", std::move(params));
    b.bareAnswer = true;
    return b;
}
// Flattens the groups into one list of buttons and keeps the borders as a mark on the first button
// of a group. firstY and groupStep are stored for the layout and not applied here.
Panel panel(std::vector<Group> groups, double firstY = 15, double groupStep = 50) {
    Panel p;
    p.firstY = firstY;
    p.groupStep = groupStep;
    for (auto& g : groups) {
        // An empty group has no first button to mark, and calling front() on it would be
        // undefined.
        if (g.empty()) continue;
        // The first group gets no mark, since nothing stands before it. In admob, with groups of
        // 1, 2, 2, 3 and 3 buttons, the marks fall on buttons 1, 3, 5 and 8, counted from zero.
        if (!p.buttons.empty()) g.front().newGroup = true;
        // Copies the buttons, so the mark has to be set before this line; set afterwards it would
        // stay on the group and not reach the panel.
        p.buttons.insert(p.buttons.end(), g.begin(), g.end());
    }
    return p;
}

// Names of the parameter sets a button can hand to its action. They are constructed at program
// start, so networkEntries() has to be called first after that, not from another file's static
// initializer.
const std::string kInter = "interstitial_params", kRewarded = "rewarded_video_params",
                  kBanner = "banner_params", kVideo = "video_params", kInit = "init_params";

// An empty params suits banners that load without ids, as in fyber and startapp. The hide button
// takes none in either case.
Group bannerGroup(const std::string& params = kBanner) {
    return {button("Show banner", P::LoadBanner, params), button("Hide banner", P::HideBanner)};
}
// readyLabel decides whether there is a third button; when it is empty, readyLine and ready go
// unused. showParams is empty unless the show itself passes an id, which is why ironsource and
// vungle give kInter.
Group interstitialGroup(const std::string& readyLabel = "",
                        const std::string& readyLine = "interstitial ready: ",
                        Call ready = call("is_interstitial_loaded"), const std::string& showParams = "") {
    Group g{button("Load interstitial", P::LoadInterstitial, kInter),
            button("Show interstitial", P::ShowInterstitial, showParams)};
    // The check runs with the load button's parameters, so it can ask about the same ad, for
    // instance the same sid in vungle.
    if (!readyLabel.empty()) g.push_back(answerButton(readyLabel, readyLine, std::move(ready), kInter));
    return g;
}
// The three buttons use the same parameter set by default, so load, show and check speak of one
// video. Networks whose rewarded calls take no ids mostly write out their own group without
// parameters.
Group rewardedGroup(const std::string& readyLabel = "Rewarded Ready",
                    const std::string& readyLine = "video ready: ",
                    const std::string& showParams = kRewarded) {
    return {button("Load Rewarded", P::LoadRewardedVideo, kRewarded),
            button("Show Rewarded", P::ShowRewardedVideo, showParams),
            readyButton(readyLabel, readyLine, kRewarded)};
}
// op must take a single flag. The two buttons are the same call, once with true and once with
// false.
Group onOff(const std::string& on, const std::string& off, const std::string& op) {
    return {pluginButton(on, call(op, {A::True})), pluginButton(off, call(op, {A::False}))};
}
// Clearing is a set with an empty list, so no third operation is needed. A network with this group
// must list set_test_devices and list_test_devices among its plugin operations, as admob and
// avocarrot do.
Group testDeviceGroup() {
    return {pluginButton("Set Test Devices", call("set_test_devices", {A::TestDevices})),
            pluginButton("List Test Devices", call("list_test_devices")),
            pluginButton("Clear Test Devices", call("set_test_devices", {A::EmptyList}))};
}

// The common start of an entry. systemEvents is turned on here, so a network without them has to
// switch it off, as applovin, kidoz, superawesome and unityads do.
NetworkEntry network(std::string provider, std::string eventName, std::string dumpTitle) {
    NetworkEntry s;
    s.provider = std::move(provider);
    s.eventName = std::move(eventName);
    s.dumpTitle = std::move(dumpTitle);
    s.systemEvents = true;
    return s;
}

// The reference adapter, with a Windows bridge path whose commands carry words for the flags.
NetworkEntry admob() {
    NetworkEntry s = network("admob", "AdmobEvent", "ADMOB ADS EVENT:");
    // The pid and three flags open the argument list of the interstitial, video, banner and native
    // ad loads alike. A change here reaches all four.
    const pl::Args unitFlags{pl::text("pid"), pl::orUnset(pl::flag()), pl::orUnset(pl::flag()),
                             pl::orUnset(pl::flag())};
    pl::Args bannerArgs = unitFlags;
    // After the four shared arguments yAlign lands at index 4, the number given to loadBanner and
    // to the native ad below. Another argument in unitFlags would shift both.
    bannerArgs.insert(bannerArgs.end(), {pl::text("yAlign"), pl::text()});
    s.plugin.operations = {pl::debugMode(),
                           pl::init(pl::withConsent({pl::text("sid")})),
                           pl::record("set_test_devices", {pl::list()}),
                           pl::record("list_test_devices"),
                           pl::load("load_interstitial", K::Interstitial, unitFlags),
                           pl::readyCallback("is_interstitial_loaded", K::Interstitial),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::loadBanner(bannerArgs, 4),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::load("load_video", K::RewardedVideo, unitFlags),
                           pl::readyCallback("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo),
                           [&bannerArgs] {
                               // pl::load has no parameter for the position, so it is set on the
                               // result. The lambda makes that possible inside the initializer
                               // list, and is run on the spot.
                               auto o = pl::load("load_native_ad", K::NativeAd, bannerArgs);
                               o.alignArg = 4;
                               return o;
                           }(),
                           pl::show("show_native_ad", K::NativeAd)};
    s.plugin.kinds = {pl::interstitialWords(), pl::bannerWords(), pl::rewardedWords(), pl::nativeAdWords()};
    s.bridge = Bridge::Windows;
    s.bridgeOp = "Admob";
    s.init.needs = kSid;
    s.init.start = call("init", {A::Sid, A::GdprConsent, A::GdprRequest});
    // Init stays off the bridge although the entry has one; chartboost does the same.
    s.init.start.noBridge = true;
    s.init.extras = {{call("set_test_devices", {A::TestDevices}), false, Cond::None}};
    // The plugin takes these as values and the bridge takes the same four, in the same order, as
    // words. The two lists must stay in step, position by position.
    const std::vector<Arg> flags{A::Pid, A::TestMode, A::ChildDirected, A::Dff};
    const std::vector<Arg> words{A::Pid, A::ModeWord, A::ChildWord, A::DffWord};
    Operation loadInter = load("load_interstitial", flags, kPid, "interstitial_load");
    // plugin.args stays as load set it, so one operation holds both forms and the path taken
    // decides which is used.
    loadInter.plugin.bridgeArgs = words;
    s.op(Slot::LoadInterstitial) = loadInter;
    // The plugin answers through a callback and not with a return value, so the callback is itself
    // an argument.
    Call isLoaded = call("is_interstitial_loaded", {A::ReadyCallback});
    isLoaded.bridgeCommand = "isLoaded";
    // The bridge command expects the callback in fifth place. The four unset values hold the
    // places before it and cannot be dropped.
    isLoaded.bridgeArgs = {A::Unset, A::Unset, A::Unset, A::Unset, A::ReadyCallback};
    // PluginCallback matches the readyCallback operation declared above; the default gate of gated
    // would look for a returned answer.
    s.op(Slot::ShowInterstitial) =
        gated(always("show_interstitial", {}, "interstitial_show"), isLoaded, Gate::PluginCallback);
    Operation loadBanner =
        load("load_banner", {A::Pid, A::TestMode, A::ChildDirected, A::Dff, A::YAlign, A::Orientation}, kPid,
             "banner_load");
    // The order differs from the plugin's. There YAlign is fifth and the orientation sixth; here
    // the fifth is unset, YAlign is sixth and the orientation is not sent.
    loadBanner.plugin.bridgeArgs = {A::Pid, A::ModeWord, A::ChildWordOrNo, A::DffWord, A::Unset, A::YAlign};
    s.op(Slot::LoadBanner) = loadBanner;
    s.op(Slot::ShowBanner) = plain("show_banner");
    s.op(Slot::HideBanner) = plain("hide_banner");
    Operation loadVideo = load("load_video", flags, kPid, "rewarded_load");
    loadVideo.plugin.bridgeArgs = words;
    // Readiness is read from the flag here, so a true left from an earlier video should not answer
    // for the one now being loaded over the bridge.
    loadVideo.clearFlagOnBridge = true;
    s.op(Slot::LoadRewardedVideo) = loadVideo;
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video");
    // The flag goes to true on "loaded" and to false on "noads", and rewardedShow clears it before
    // a show, so one load answers for one show.
    s.ready = fromFlag();
    add(s.events, interstitialRows());
    add(s.events, bannerRows());
    // Only the click word changes; the plugin's other statuses are the default ones, and the flag
    // rows that fromFlag depends on stay in.
    add(s.events, rewardedRows({.click = "left_app"}));
    add(s.events, nativeAdRows());
    s.panel = panel({{button("Init", P::Init, kInter)},
                     bannerGroup(),
                     interstitialGroup(),
                     rewardedGroup(),
                     testDeviceGroup()});
    return s;
}

// Init takes every sid as a list, while a load or show names a single one. The pid may be unset in
// a load, so the loads need just kSid, but init needs both.
NetworkEntry adcolony() {
    NetworkEntry s = network("adcolony", "AdColonyEvent", "ADCOLONY ADS EVENT:");
    s.plugin.operations = {
        pl::debugMode(),
        pl::init(pl::withConsent({pl::text("pid"), pl::list("sid")})),
        pl::testMode(),
        pl::load("load_interstitial", K::Interstitial, {pl::text("sid"), pl::orUnset(pl::text("pid"))}),
        pl::show("show_interstitial", K::Interstitial),
        pl::ready("is_interstitial_loaded", K::Interstitial),
        pl::load("load_video", K::RewardedVideo, {pl::text("sid"), pl::orUnset(pl::text("pid"))}),
        pl::ready("is_video_loaded", K::RewardedVideo),
        pl::show("show_video", K::RewardedVideo, {pl::text("sid")})};
    s.plugin.kinds = {pl::interstitialWords(), pl::rewardedWords()};
    // The simulated plugin reports its start with this type and status. They have to match the
    // logOnly row further down, which waits for that pair.
    s.plugin.initType = "init";
    s.plugin.initStatus = "success";
    s.init.needs = kPid | kSid;
    // SidList fits the list rule in the plugin's init; a plain Sid would be a text.
    s.init.start = call("init", {A::Pid, A::SidList, A::GdprConsent, A::GdprRequest});
    s.init.extras = {{call("set_test_mode", {A::TestModeOrFalse}), true, Cond::NotItunes}};
    s.init.sidDumpTitle = "adcolony zones";
    s.init.sidSplitLine = "Convert zones to table";
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Sid, A::Pid}, kSid, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Sid, A::Pid}, kSid, "rewarded_load");
    Operation show = rewardedShow("show_video", {A::Sid});
    // rewardedShow starts without needs, and this show passes the sid, so the need is added by
    // hand. The load goes by the same rule.
    show.needs = kSid;
    s.op(Slot::ShowRewardedVideo) = show;
    s.ready = fromPlugin(call("is_video_loaded"));
    add(s.events, interstitialRows());
    add(s.events, rewardedRows());
    // Everything but the type and status is empty: the row is there for the call set on the next
    // line, which sends the test mode when the plugin reports a successful start.
    EventRow started = logOnly("init", "success", "");
    started.call = call("set_test_mode", {A::TestModeOrFalse});
    s.events.push_back(started);
    // Init uses kInit here, a set of its own, while the ad buttons use the sets of their kind.
    s.panel = panel({{button("Init", P::Init, kInit)},
                     interstitialGroup("Interstitial ready", "Interstitial ready: "),
                     rewardedGroup(),
                     onOff("Test mode ON", "Test mode OFF", "set_test_mode")});
    return s;
}

// The zone, passed as sid, is optional in two ways: the load may be called without it, or with it
// unset. Hence the loads are built with always and need no id, and the panel has extra buttons
// that load without a zone.
NetworkEntry applovin() {
    NetworkEntry s = network("applovin", "ApplovinEvent", "APPLOVIN ADS EVENT:");
    s.plugin.operations = {
        pl::debugMode(),
        pl::init(pl::withConsent({})),
        pl::testMode(),
        pl::optionalLast(pl::load("load_interstitial", K::Interstitial, {pl::orUnset(pl::text("sid"))})),
        pl::show("show_interstitial", K::Interstitial),
        pl::ready("is_interstitial_loaded", K::Interstitial),
        pl::optionalLast(pl::load("load_video", K::RewardedVideo, {pl::orUnset(pl::text("sid"))})),
        pl::ready("is_video_loaded", K::RewardedVideo),
        pl::show("show_video", K::RewardedVideo)};
    // No aborted playback: an early end is reported as an error.
    s.plugin.kinds = {pl::interstitialWords("displayed"), pl::rewardedWords("show_video_error")};
    s.systemEvents = false;
    // No needs are set, because init passes the two consent values and no ids.
    s.init.start = call("init", {A::GdprConsent, A::GdprRequest});
    s.init.extras = {{call("set_test_mode", {A::TestModeOrFalse}), true, Cond::None}};
    s.op(Slot::LoadInterstitial) = always("load_interstitial", {A::Sid}, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadRewardedVideo) = always("load_video", {A::Sid}, "rewarded_load");
    // The false leaves the flag alone. Readiness is asked of the plugin, and the rewarded rows of
    // this entry do not write the flag either, so there is nothing to clear.
    Operation show = rewardedShow("show_video", {}, false);
    show.notReadyLine = "Rewarded not ready";
    s.op(Slot::ShowRewardedVideo) = show;
    s.ready = fromPlugin(call("is_video_loaded"), kNone, false);
    add(s.events, interstitialRows("displayed"));
    // Without the aborted row "show_video_error" is the one status that ends a playback with
    // success false, which agrees with the words given to the plugin above.
    add(s.events, rewardedRows({.flag = false, .aborted = false}));
    // The two "NO zone" buttons carry no parameters and so try the load with an unset sid. The
    // last argument starts the panel at 0 instead of the usual 15.
    s.panel = panel({{button("Init", P::Init)},
                     interstitialGroup("is Interstitial Ready"),
                     {button("Load interstitial NO zone", P::LoadInterstitial)},
                     {button("Load Rewarded", P::LoadRewardedVideo, kRewarded),
                      button("Show Rewarded", P::ShowRewardedVideo), readyButton("is Rewarded Ready", "")},
                     {button("Load Rewarded NO zone", P::LoadRewardedVideo)},
                     onOff("Test mode on", "Test mode off", "set_test_mode")},
                    0);
    return s;
}

NetworkEntry avocarrot() {
    NetworkEntry s = network("avocarrot", "AvocarrotEvent", "AVOCARROT ADS EVENT:");
    // The video has two checks: is_video_ready returns its answer, and is_video_loaded hands it to
    // a callback. The entry asks the first, which fits fromPlugin.
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::flag()}),
                           pl::load("load_interstitial", K::Interstitial, {pl::text("pid")}),
                           pl::ready("is_interstitial_ready", K::Interstitial),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::loadBanner({pl::text("pid"), pl::text("yAlign"), pl::text()}, 1),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::load("load_video", K::RewardedVideo, {pl::text("pid")}),
                           pl::ready("is_video_ready", K::RewardedVideo),
                           pl::readyCallback("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo),
                           pl::record("set_test_devices", {pl::list()}),
                           pl::record("list_test_devices")};
    s.plugin.kinds = {pl::interstitialWords("displayed"), pl::bannerWords(), pl::rewardedWords()};
    s.ios = false;
    s.init.start = call("init", {A::TestModeOrFalse});
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Pid}, kPid, "interstitial_load");
    // is_interstitial_ready returns its answer, so the default gate of gated is the right one.
    s.op(Slot::ShowInterstitial) =
        gated(always("show_interstitial", {}, "interstitial_show"), call("is_interstitial_ready"));
    // The third argument is a size here, where admob and fyber pass the orientation; for the
    // plugin both are a plain text.
    s.op(Slot::LoadBanner) = load("load_banner", {A::Pid, A::YAlign, A::Size}, kPid, "banner_load");
    s.op(Slot::ShowBanner) = plain("show_banner");
    s.op(Slot::HideBanner) = plain("hide_banner");
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Pid}, kPid, "rewarded_load");
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video");
    s.ready = fromPlugin(call("is_video_ready"));
    // "displayed" has to be given both here and in the plugin's interstitial words, or the status
    // of an opened ad would match no row.
    add(s.events, interstitialRows("displayed"));
    add(s.events, bannerRows());
    // Drops the error row and keeps the aborted one, the reverse of applovin.
    add(s.events, rewardedRows({.error = false}));
    s.panel = panel({{button("Init", P::Init, kInter)},
                     bannerGroup(),
                     interstitialGroup(),
                     rewardedGroup(),
                     testDeviceGroup()});
    return s;
}

// Its rewarded load and system events are hooks (ChartboostAdapter).
NetworkEntry chartboost() {
    NetworkEntry s = network("chartboost", "ChartboostEvent", "CHARTBOOST ADS EVENT:");
    // The interstitial operations have bare names, "load", "isLoaded" and "show"; the kind passed
    // with each ties them to the interstitial. The video operations name their kind.
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::text("pid"), pl::text("sid")}),
                           pl::load("load", K::Interstitial),
                           pl::ready("isLoaded", K::Interstitial),
                           pl::show("show", K::Interstitial),
                           pl::load("load_video", K::RewardedVideo),
                           pl::ready("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo),
                           pl::record("SetSDKLogging", {pl::flag()})};
    s.plugin.kinds = {pl::interstitialWords(), pl::rewardedWords()};
    s.bridge = Bridge::Windows;
    s.bridgeOp = "Chartboost";
    s.init.log = InitLog::WithIds;
    s.init.needs = kPid | kSid;
    s.init.start = call("init", {A::Pid, A::Sid});
    // As in admob, init does not go over the bridge. The rewarded load and show below are kept off
    // it too, which leaves it to the interstitial's load and show.
    s.init.start.noBridge = true;
    s.op(Slot::LoadInterstitial) = always("load", {}, "interstitial_load");
    s.op(Slot::ShowInterstitial) = gated(always("show", {}, "interstitial_show"), call("isLoaded"));
    // op returns the stored slot, so a field can be changed in place. It has to come after the
    // assignment above, which replaces the whole operation.
    s.op(Slot::ShowInterstitial).nameWithAnswer = true;
    s.op(Slot::LoadRewardedVideo) = always("load_video", {}, "rewarded_load");
    s.op(Slot::LoadRewardedVideo).plugin.noBridge = true;
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video");
    s.op(Slot::ShowRewardedVideo).plugin.noBridge = true;
    s.ready = fromPlugin(call("is_video_loaded"));
    // The false leaves the "noads" row without its info mark; the rows are otherwise the usual
    // five.
    add(s.events, interstitialRows("opened", false));
    add(s.events, rewardedRows());
    // The loads and shows take no ids, so their buttons carry no parameters. Init does, for its
    // pid and sid.
    s.panel = panel(
        {{button("Init", P::Init, kInter)},
         {button("Load interstitial", P::LoadInterstitial), button("Show interstitial", P::ShowInterstitial)},
         {button("Load Rewarded", P::LoadRewardedVideo), button("Show Rewarded", P::ShowRewardedVideo),
          readyButton("Rewarded Ready", "video ready: ")},
         {button("SDK logging", P::ToggleLogging)}});
    return s;
}

NetworkEntry fyber() {
    NetworkEntry s = network("fyber", "FyberEvent", "FYBER NATIVE ADS EVENT:");
    // There is no operation to ask whether an ad is loaded. That is why the interstitial show has
    // no gate and rewarded readiness comes from the flag.
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::text("pid"), pl::text("sid")}),
                           pl::load("load_interstitial", K::Interstitial),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::loadBanner({pl::text("yAlign"), pl::text()}, 0),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::op("destroy_banner", engine::AdOpRole::DestroyBanner),
                           pl::load("load_video", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo)};
    s.plugin.kinds = {pl::interstitialWords("displayed", "show_interstitial_closed"), pl::bannerWords(),
                      pl::rewardedWords()};
    s.ios = false;
    s.bridge = Bridge::IosAndWindows;
    s.bridgeOp = "Fyber";
    // Goes together with the DestroyBanner slot filled below, which supplies the call to make.
    s.destroyBannerOnExit = true;
    s.init.log = InitLog::WithIds;
    s.init.needs = kPid | kSid;
    s.init.start = call("init", {A::Pid, A::Sid});
    s.op(Slot::LoadInterstitial) = always("load_interstitial", {}, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadBanner) = always("load_banner", {A::YAlign, A::Orientation}, "banner_load");
    // The bridge knows this operation by another name than the plugin, which keeps "load_banner".
    // The arguments are the same for both.
    s.op(Slot::LoadBanner).plugin.bridgeCommand = "create_banner";
    s.op(Slot::ShowBanner) = plain("show_banner");
    s.op(Slot::HideBanner) = plain("hide_banner");
    s.op(Slot::DestroyBanner) = plain("destroy_banner");
    s.op(Slot::DestroyBanner).nameLine = "destroy_fyber_banner";
    s.op(Slot::LoadRewardedVideo) = always("load_video", {}, "rewarded_load");
    // Gate::None lets the show go ahead without asking readiness. clearFlag is still true, so the
    // flag is cleared all the same.
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video", {}, true, Gate::None);
    s.ready = fromFlag(false);
    const std::string t = "interstitial";
    // Built from lifecycle because the closing word is the network's own and interstitialRows has
    // "closed" fixed.
    s.events =
        lifecycle(t, "interstitial_event", "interstitial", "noads", "displayed", "show_interstitial_closed");
    // Index 1 is the "noads" row, because lifecycle's rows are still alone in the list. This has
    // to be redone by hand here, as interstitialRows would have set it.
    s.events[1].info = true;
    // A failed show ends like a closed interstitial.
    s.events.push_back(row(t, "show_interstitial_error", "interstitial_event", "closed", std::nullopt,
                           "interstitial_error"));
    s.events.push_back(logOnly(t, "show_interstitial_clicked", "interstitial_clicked"));
    add(s.events, bannerRows());
    // The empty click word leaves out the click row, so six rewarded rows remain, among them the
    // two that write the flag.
    add(s.events, rewardedRows({.click = ""}));
    s.panel = panel(
        {{button("Init", P::Init, kInit)},
         bannerGroup(""),
         {button("Load interstitial", P::LoadInterstitial), button("Show interstitial", P::ShowInterstitial)},
         {button("Load rewarded", P::LoadRewardedVideo), button("Show rewarded", P::ShowRewardedVideo),
          readyButton("Rewarded ready", "Rewarded ready: ")}});
    return s;
}

NetworkEntry inmobi() {
    NetworkEntry s = network("inmobi", "InMobiEvent", "INMOBI ADS EVENT:");
    // The last init argument is a number, not the flag that withConsent would add, so the list is
    // written out. The first may be unset.
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::orUnset(pl::text()), pl::flag(), pl::number()}),
                           pl::load("load_interstitial", K::Interstitial, {pl::text("pid")}),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::ready("is_interstitial_loaded", K::Interstitial),
                           pl::loadBanner({pl::text("pid"), pl::text("yAlign")}, 1),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::load("load_video", K::RewardedVideo, {pl::text("pid")}),
                           pl::ready("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo)};
    s.plugin.kinds = {pl::interstitialWords(), pl::bannerWords(), pl::rewardedWords()};
    // GdprRequestNumber fits the number rule above. No ids are needed: the account comes from the
    // configuration under the key set on the next line, and A::ConfigKey depends on that key.
    s.init.start = call("init", {A::ConfigKey, A::GdprConsent, A::GdprRequestNumber});
    s.init.start.configKey = "inmobi_account_id";
    s.init.debugGdpr = "gdpr: ";
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Pid}, kPid, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    // The three banner slots are marked optional together; show and hide make sense only along
    // with the load.
    s.op(Slot::LoadBanner) = optional(load("load_banner", {A::Pid, A::YAlign}, kPid, "banner_load"));
    s.op(Slot::ShowBanner) = optional(plain("show_banner"));
    s.op(Slot::HideBanner) = optional(plain("hide_banner"));
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Pid}, kPid, "rewarded_load");
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video");
    s.ready = fromPlugin(call("is_video_loaded"));
    // The plugin uses the default words for all three kinds, so the reference rows fit unchanged.
    s.events = referenceRows();
    s.panel = panel({{button("Init", P::Init, kInter)},
                     bannerGroup(),
                     interstitialGroup("Interstitial ready"),
                     rewardedGroup()});
    return s;
}

// Its rewarded load is a hook (IronsourceAdapter): the network caches rewarded videos itself.
NetworkEntry ironsource() {
    NetworkEntry s = network("ironsource", "IronsourceEvent", "IRONSOURCE ADS EVENT:");
    // There is no operation to load a rewarded video, only a check and a show. For both shows the
    // sid may be left out or unset, so neither needs an id.
    s.plugin.operations = {
        pl::debugMode(),
        pl::init(pl::withConsent({pl::text("pid")})),
        pl::load("load_interstitial", K::Interstitial),
        pl::ready("is_interstitial_loaded", K::Interstitial),
        pl::optionalLast(pl::show("show_interstitial", K::Interstitial, {pl::orUnset(pl::text("sid"))})),
        pl::ready("is_video_loaded", K::RewardedVideo),
        pl::optionalLast(pl::show("show_video", K::RewardedVideo, {pl::orUnset(pl::text("sid"))})),
        pl::record("check_integration")};
    // Rewarded videos are never asked for: the network caches them itself and opens with "opened".
    engine::AdKindWords rewarded = pl::rewardedWords();
    // Starts from the default words and changes just what differs. The row for "opened" further
    // down has to use the same word.
    rewarded.displayed = "opened";
    rewarded.autoCache = true;
    s.plugin.kinds = {pl::interstitialWords(), rewarded};
    // Init waits for the plugin as well as for the pid, and EveryTry logs the attempts that do not
    // get through too.
    s.init.gate = InitGate::NeedsPluginAndIds;
    s.init.log = InitLog::EveryTry;
    s.init.needs = kPid;
    s.init.start = call("init", {A::Pid, A::GdprConsent, A::GdprRequest});
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {}, kHook, "interstitial_load");
    s.op(Slot::ShowInterstitial) =
        gated(always("show_interstitial", {A::Sid}, "interstitial_show"), call("is_interstitial_loaded"));
    // The operation name is empty because the plugin has nothing to call. The slot is still
    // offered, so a load can be requested and logged like any other.
    s.op(Slot::LoadRewardedVideo) = always("", {}, "rewarded_load");
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video", {A::Sid});
    s.ready = fromPlugin(call("is_video_loaded"));
    add(s.events, interstitialRows());
    const std::string t = "rewardedVideo";
    // Written out because the video opens with "opened". There are no rows for "loaded" or
    // "noads", so nothing here writes the flag, and readiness has to come from the plugin.
    add(s.events, {row(t, "opened", "video_event", "displayed", std::nullopt, "rewarded_displayed"),
                   row(t, "show_video_finished", "video_event", "playback_ended", true, "rewarded_finished"),
                   row(t, "show_video_error", "video_event", "playback_ended", false, "rewarded_error"),
                   row(t, "show_video_aborted", "video_event", "playback_ended", false, "rewarded_aborted"),
                   logOnly(t, "clicked", "rewarded_clicked")});
    // Showing passes a sid, so the show button gets kInter as well as the load button.
    s.panel = panel({{button("Init", P::Init, kInter)},
                     interstitialGroup("Interstitial Ready",
                                       "interstitial ready: ", call("is_interstitial_loaded"), kInter),
                     rewardedGroup(),
                     {pluginButton("Check integration", call("check_integration"))}});
    return s;
}

// Its unsolicited banner is a hook (KidozAdapter).
NetworkEntry kidoz() {
    NetworkEntry s = network("kidoz", "KidozEvent", "KIDOZ ADS EVENT:");
    // Neither loads nor shows take arguments; the pid and sid go to init alone.
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::text("pid"), pl::text("sid")}),
                           pl::load("load_interstitial", K::Interstitial),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::ready("is_interstitial_loaded", K::Interstitial),
                           pl::load("load_video", K::RewardedVideo),
                           pl::ready("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo)};
    // The reward comes as its own status; every video then ends with "closed".
    s.plugin.kinds = {
        {K::Interstitial, "interstitial", "loaded", "failed", "displayed", "", "", "closed"},
        {K::RewardedVideo, "rewardedVideo", "loaded", "failed", "displayed", "reward", "", "closed"}};
    s.systemEvents = false;
    s.filter = false;
    s.init.log = InitLog::WithIds;
    s.init.needs = kPid | kSid;
    s.init.start = call("init", {A::Pid, A::Sid});
    s.op(Slot::LoadInterstitial) = always("load_interstitial", {}, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadRewardedVideo) = always("load_video", {}, "rewarded_load");
    // The flag is left alone, as readiness is asked of the plugin.
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video", {}, false);
    s.ready = fromPlugin(call("is_video_loaded"), kNone, false);
    // Every kind says "failed" where the other table networks say "noads", so all rows come from
    // lifecycle with that word.
    s.events =
        lifecycle("interstitial", "interstitial_event", "interstitial", "failed", "displayed", "closed");
    // No slot of this entry loads a banner, yet one can arrive unasked, and these two rows handle
    // its result.
    add(s.events, lifecycle("banner", "banner_event", "banner", "failed", "", "", "show"));
    add(s.events, lifecycle("panelView", "panel_event", "panel", "failed", "displayed", "closed"));
    // Unlike rewardedRows this passes a closing word, so the end of a video gives a "closed"
    // action.
    add(s.events, lifecycle("rewardedVideo", "video_event", "rewarded", "failed", "displayed", "closed"));
    // The reward is a status apart from the close. A viewer who earns it produces playback_ended
    // with success and then closed; one who leaves early produces just closed, as no row reports a
    // failed playback.
    s.events.push_back(
        row("rewardedVideo", "reward", "video_event", "playback_ended", true, "rewarded_finished"));
    // The groups stand 37.5 apart instead of 50.
    s.panel = panel(
        {{button("Kidoz Init", P::Init, kInit)},
         {button("Load interstitial", P::LoadInterstitial), button("Show interstitial", P::ShowInterstitial),
          answerButton("Interstitial ready", "interstitial ready: ", call("is_interstitial_loaded"))},
         {button("Load Rewarded", P::LoadRewardedVideo), button("Show Rewarded", P::ShowRewardedVideo),
          readyButton("is Rewarded Ready", "")}},
        15, 37.5);
    return s;
}

NetworkEntry mobvista() {
    NetworkEntry s = network("mobvista", "MobvistaEvent", "MOBVISTA NATIVE ADS EVENT:");
    // The skippable video has operations of its own beside the interstitial's. show_video takes
    // the tid before the sid, and the entry's show below passes them in that order.
    s.plugin.operations = {pl::debugMode(),
                           pl::init(pl::withConsent({pl::text("pid"), pl::orUnset(pl::text())})),
                           pl::load("load_interstitial", K::Interstitial, {pl::text("sid")}),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::ready("is_interstitial_loaded", K::Interstitial),
                           pl::load("load_skippable_video", K::SkippableVideo, {pl::text("sid")}),
                           pl::show("show_skippable_video", K::SkippableVideo),
                           pl::ready("is_skippable_video_loaded", K::SkippableVideo),
                           pl::load("load_video", K::RewardedVideo, {pl::text("sid")}),
                           pl::ready("is_video_loaded", K::RewardedVideo, {pl::text("sid")}),
                           pl::show("show_video", K::RewardedVideo, {pl::text("tid"), pl::text("sid")})};
    s.plugin.kinds = {pl::interstitialWords(), pl::skippableWords(), pl::rewardedWords()};
    s.init.needs = kPid;
    // The second argument is read from the configuration by the key set on the next line. The
    // plugin accepts it unset, so needs names just the pid.
    s.init.start = call("init", {A::Pid, A::ConfigKey, A::GdprConsent, A::GdprRequest});
    s.init.start.configKey = "mobvista_app_key";
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Sid}, kSid, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadVideo) = load("load_skippable_video", {A::Sid}, kSid, "video_load");
    s.op(Slot::ShowVideo) = always("show_skippable_video", {}, "video_show");
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Sid}, kSid, "rewarded_load");
    Operation show = rewardedShow("show_video", {A::Tid, A::Sid});
    // Both ids are arguments of the show, so both are needed. log is changed with it, since
    // rewardedShow would otherwise leave it at Always.
    show.needs = kTid | kSid;
    show.log = LogWhen::WithNeeds;
    s.op(Slot::ShowRewardedVideo) = show;
    // The check passes the sid, so readiness needs it too.
    s.ready = fromPlugin(call("is_video_loaded", {A::Sid}), kSid);
    // These rows also cover the skippable video, which arrives under the interstitial type with
    // the same words. Its loads and shows are told apart by their own analytics words,
    // "video_load" and "video_show".
    add(s.events, interstitialRows());
    add(s.events, rewardedRows());
    s.panel =
        panel({{button("Init", P::Init, kInter)},
               interstitialGroup("Interstitial Ready"),
               {button("Load Video", P::LoadVideo, kVideo), button("Show Video", P::ShowVideo, kVideo),
                answerButton("Video Ready", "skippable video ready: ", call("is_skippable_video_loaded"))},
               rewardedGroup()});
    // Set after the panel is assigned, because panel() returns a fresh value that would overwrite
    // it.
    s.panel.dumpsParams = true;
    return s;
}

// The plugin has no loaded check for either kind, so the rewarded show and the readiness both go
// by the flag, which the reference rows keep up to date.
NetworkEntry mytarget() {
    NetworkEntry s = network("mytarget", "MyTargetEvent", "MYTARGET ADS EVENT:");
    s.plugin.operations = {pl::debugMode(),
                           pl::init(pl::withConsent({})),
                           pl::load("load_interstitial", K::Interstitial, {pl::text("sid")}),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::loadBanner({pl::text("sid"), pl::text("yAlign")}, 1),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::load("load_video", K::RewardedVideo, {pl::text("sid")}),
                           pl::show("show_video", K::RewardedVideo)};
    s.plugin.kinds = {pl::interstitialWords(), pl::bannerWords(), pl::rewardedWords()};
    s.init.start = call("init", {A::GdprConsent, A::GdprRequest});
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Sid}, kSid, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadBanner) = optional(load("load_banner", {A::Sid, A::YAlign}, kSid, "banner_load"));
    s.op(Slot::ShowBanner) = optional(plain("show_banner"));
    s.op(Slot::HideBanner) = optional(plain("hide_banner"));
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Sid}, kSid, "rewarded_load");
    // Gate::Flag reads the same flag that the "loaded" and "noads" rows write, and it is cleared
    // before the show, so a second show has to wait for another load.
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video", {}, true, Gate::Flag);
    s.ready = fromFlag();
    s.events = referenceRows();
    s.panel = panel({{button("Init", P::Init)}, bannerGroup(), interstitialGroup(), rewardedGroup()});
    return s;
}

// OneMobile and Smaato start only with their app id, and keep trying until an init brings it.
InitRule startsWithPid() {
    // The value is copied into each entry, so one network can later change its own rule without
    // touching the other.
    InitRule init;
    init.gate = InitGate::NeedsIds;
    init.log = InitLog::EveryTry;
    init.needs = kPid;
    init.start = call("init", {A::Pid});
    return init;
}

// Loads need both ids, although init asks for the pid alone. With no rewarded operations, ready
// and the rewarded slots are left at their defaults. smaato starts from this entry, so a change
// here reaches it as well.
NetworkEntry onemobile() {
    NetworkEntry s = network("onemobile", "OnemobileEvent", "ONEMOBILE ADS EVENT:");
    s.plugin.operations = {
        pl::debugMode(),
        pl::init({pl::text("pid")}),
        pl::load("load_interstitial", K::Interstitial, {pl::text("pid"), pl::text("sid")}),
        pl::show("show_interstitial", K::Interstitial),
        pl::loadBanner({pl::text("pid"), pl::text("sid"), pl::text("yAlign"), pl::text()}, 2),
        pl::showBanner(),
        pl::hideBanner()};
    s.plugin.kinds = {pl::interstitialWords(), pl::bannerWords()};
    s.ios = false;
    s.init = startsWithPid();
    s.op(Slot::LoadInterstitial) =
        load("load_interstitial", {A::Pid, A::Sid}, kPid | kSid, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadBanner) =
        load("load_banner", {A::Pid, A::Sid, A::YAlign, A::Size}, kPid | kSid, "banner_load");
    s.op(Slot::ShowBanner) = plain("show_banner");
    s.op(Slot::HideBanner) = plain("hide_banner");
    add(s.events, interstitialRows());
    add(s.events, bannerRows());
    s.panel = panel({{button("Init", P::Init, kInter)}, bannerGroup(), interstitialGroup()});
    s.panel.dumpsParams = true;
    return s;
}

NetworkEntry smaato() {
    // Takes over everything onemobile sets: the platform choice, the init rule, the interstitial
    // and banner slots and their event rows. What follows adds to that or replaces it.
    NetworkEntry s = onemobile();
    s.plugin.operations.insert(
        s.plugin.operations.end(),
        {pl::load("load_skippable_video", K::SkippableVideo, {pl::text("pid"), pl::text("sid")}),
         pl::show("show_skippable_video", K::SkippableVideo),
         pl::load("load_video", K::RewardedVideo, {pl::text("pid"), pl::text("sid")}),
         pl::show("show_video", K::RewardedVideo)});
    // Replaces the inherited list instead of adding to it, so the interstitial and banner words
    // have to be given again.
    s.plugin.kinds = {pl::interstitialWords(), pl::skippableWords(), pl::bannerWords(), pl::rewardedWords()};
    // Without these three the copy would go by onemobile's name. The provider is the key
    // findNetworkEntry looks for and also ends the simulated module's name.
    s.provider = "smaato";
    s.eventName = "SmaatoEvent";
    s.dumpTitle = "SMAATO ADS EVENT:";
    s.op(Slot::LoadVideo) = load("load_skippable_video", {A::Pid, A::Sid}, kPid | kSid, "video_load");
    s.op(Slot::ShowVideo) = always("show_skippable_video", {}, "video_show");
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Pid, A::Sid}, kPid | kSid, "rewarded_load");
    // There is no loaded check for videos among the operations, so the show goes by the flag. The
    // rewarded rows added below are what write it.
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video", {}, true, Gate::Flag);
    s.ready = fromFlag();
    // Added after the inherited eight rows, five for the interstitial and three for the banner.
    // The skippable video needs none, as it reports as an interstitial.
    add(s.events, rewardedRows());
    s.panel = panel({{button("Init", P::Init, kInter)},
                     bannerGroup(),
                     interstitialGroup(),
                     {button("Load video", P::LoadVideo, kVideo), button("Show video", P::ShowVideo, kVideo)},
                     rewardedGroup()});
    // The new panel has replaced onemobile's along with its setting, so it is turned on again.
    s.panel.dumpsParams = true;
    return s;
}

// Only init takes an id. The loads are therefore built with always, and their buttons, the
// banner's included, carry no parameters.
NetworkEntry startapp() {
    NetworkEntry s = network("startapp", "StartAppEvent", "STARTAPP ADS EVENT:");
    s.plugin.operations = {pl::debugMode(),
                           pl::init({pl::text("pid")}),
                           pl::load("load_interstitial", K::Interstitial),
                           pl::show("show_interstitial", K::Interstitial),
                           pl::ready("is_interstitial_loaded", K::Interstitial),
                           pl::loadBanner({pl::text("yAlign")}, 0),
                           pl::showBanner(),
                           pl::hideBanner(),
                           pl::load("load_video", K::RewardedVideo),
                           pl::ready("is_video_loaded", K::RewardedVideo),
                           pl::show("show_video", K::RewardedVideo)};
    s.plugin.kinds = {pl::interstitialWords(), pl::bannerWords(), pl::rewardedWords()};
    s.ios = false;
    s.init.needs = kPid;
    s.init.start = call("init", {A::Pid});
    s.op(Slot::LoadInterstitial) = always("load_interstitial", {}, "interstitial_load");
    s.op(Slot::ShowInterstitial) = always("show_interstitial", {}, "interstitial_show");
    s.op(Slot::LoadBanner) = always("load_banner", {A::YAlign}, "banner_load");
    s.op(Slot::ShowBanner) = plain("show_banner");
    s.op(Slot::HideBanner) = plain("hide_banner");
    s.op(Slot::LoadRewardedVideo) = always("load_video", {}, "rewarded_load");
    s.op(Slot::ShowRewardedVideo) = rewardedShow("show_video");
    s.ready = fromPlugin(call("is_video_loaded"));
    s.events = referenceRows();
    s.panel = panel(
        {{button("Init", P::Init, kInit)},
         bannerGroup(""),
         {button("Load interstitial", P::LoadInterstitial), button("Show interstitial", P::ShowInterstitial),
          answerButton("Interstitial ready", "interstitial ready: ", call("is_interstitial_loaded"))},
         {button("Load Rewarded", P::LoadRewardedVideo), button("Show Rewarded", P::ShowRewardedVideo),
          readyButton("Rewarded Ready", "video ready: ")}});
    return s;
}

// Every load, show and check takes the pid, and init takes nothing. Each of these operations
// therefore needs kPid, and each ad button names a parameter set.
NetworkEntry superawesome() {
    NetworkEntry s = network("superawesome", "SuperawesomeEvent", "SUPERAWESOME ADS EVENT:");
    const pl::Args pid{pl::text("pid")};
    s.plugin.operations = {pl::debugMode(),
                           pl::init(),
                           pl::testMode(),
                           pl::record("set_parental_gate_mode", {pl::flag()}),
                           pl::load("load_interstitial", K::Interstitial, pid),
                           pl::show("show_interstitial", K::Interstitial, pid),
                           pl::ready("is_interstitial_loaded", K::Interstitial, pid),
                           pl::load("load_skippable_video", K::SkippableVideo, pid),
                           pl::show("show_skippable_video", K::SkippableVideo, pid),
                           pl::ready("is_skippable_video_loaded", K::SkippableVideo, pid),
                           pl::load("load_video", K::RewardedVideo, pid),
                           pl::ready("is_video_loaded", K::RewardedVideo, pid),
                           pl::show("show_video", K::RewardedVideo, pid)};
    // Opens with "displayed"; no aborted playback.
    s.plugin.kinds = {pl::interstitialWords("displayed"), pl::skippableWords("displayed"),
                      pl::rewardedWords("show_video_error")};
    s.systemEvents = false;
    s.init.start = call("init");
    // The test mode goes out without a condition. The parental gate call passes a fixed true, so
    // the setting decides whether it is made and not what it says.
    s.init.extras = {{call("set_test_mode", {A::TestModeOrFalse}), true, Cond::None},
                     {call("set_parental_gate_mode", {A::True}), true, Cond::ParentalGateSetting}};
    s.op(Slot::LoadInterstitial) = load("load_interstitial", {A::Pid}, kPid, "interstitial_load");
    // Built with load because always would drop the need for the pid.
    s.op(Slot::ShowInterstitial) = load("show_interstitial", {A::Pid}, kPid, "interstitial_show");
    // The skippable video logs under the interstitial's analytics words, so the two are counted
    // together; mobvista gives it words of its own.
    s.op(Slot::LoadVideo) = load("load_skippable_video", {A::Pid}, kPid, "interstitial_load");
    s.op(Slot::ShowVideo) = load("show_skippable_video", {A::Pid}, kPid, "interstitial_show");
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Pid}, kPid, "rewarded_load");
    // The false leaves the flag alone: this entry's rewarded rows do not write it, and readiness
    // asks the plugin. The need and the log rule are then set to match the loads.
    Operation show = rewardedShow("show_video", {A::Pid}, false);
    show.needs = kPid;
    show.log = LogWhen::WithNeeds;
    show.notReadyLine = "Rewarded not ready ";
    s.op(Slot::ShowRewardedVideo) = show;
    s.ready = fromPlugin(call("is_video_loaded", {A::Pid}), kPid, false);
    add(s.events, interstitialRows("displayed"));
    // No aborted row, in line with the plugin's words, where "show_video_error" stands for an
    // early end.
    add(s.events, rewardedRows({.flag = false, .aborted = false}));
    // The three checks ask about different ads, so each button names the parameter set of its own
    // kind for the pid. The gate and test mode buttons need none.
    s.panel = panel(
        {{button("Init", P::Init, kInter)},
         {button("Load interstitial", P::LoadInterstitial, kInter),
          button("Show interstitial", P::ShowInterstitial, kInter),
          answerButton("Interstitial ready", "interstitial ready: ", call("is_interstitial_loaded", {A::Pid}),
                       kInter)},
         {button("Load video", P::LoadVideo, kVideo), button("Show video", P::ShowVideo, kVideo),
          answerButton("Video ready", "video ready: ", call("is_skippable_video_loaded", {A::Pid}), kVideo)},
         {button("Load rewarded", P::LoadRewardedVideo, kRewarded),
          button("Show rewarded", P::ShowRewardedVideo, kRewarded),
          bareReadyButton("Rewarded ready", kRewarded)},
         onOff("Parental gate on", "Parental gate off", "set_parental_gate_mode"),
         onOff("Test mode on", "Test mode off", "set_test_mode")},
        0);
    return s;
}

// The interstitial slots are left unassigned; the video slots take their place, log with the
// interstitial's words and are reported under the interstitial type.
NetworkEntry unityads() {
    NetworkEntry s = network("unityads", "UnityAdsEvent", "UNITY ADS EVENT:");
    const pl::Args sid{pl::text("sid")};
    s.plugin.operations = {pl::debugMode(),
                           pl::init(pl::withConsent({pl::text("pid"), pl::flag()})),
                           pl::load("load_skippable_video", K::SkippableVideo, sid),
                           pl::ready("is_skippable_video_loaded", K::SkippableVideo, sid),
                           pl::show("show_skippable_video", K::SkippableVideo, sid),
                           pl::load("load_video", K::RewardedVideo, sid),
                           pl::ready("is_video_loaded", K::RewardedVideo, sid),
                           pl::show("show_video", K::RewardedVideo, sid)};
    // No plain interstitial: the skippable video fills that slot and ends with "finished".
    s.plugin.kinds = {pl::skippableWords("displayed", "finished"), pl::rewardedWords()};
    s.systemEvents = false;
    s.init.gate = InitGate::NeedsIds;
    s.init.log = InitLog::WithIds;
    s.init.needs = kPid;
    // The test mode is an argument of init, second after the pid, so no set_test_mode call is
    // needed among the extras.
    s.init.start = call("init", {A::Pid, A::TestModeOrFalse, A::GdprConsent, A::GdprRequest});
    s.init.listenerNeedsPlugin = true;
    s.op(Slot::LoadVideo) =
        load("load_skippable_video", {A::Sid}, kSid, "interstitial_load", LogWhen::Always);
    // Both the show and its check pass the sid. gated changes just the gate and the check, so the
    // need and the log rule given to load stay.
    s.op(Slot::ShowVideo) =
        gated(load("show_skippable_video", {A::Sid}, kSid, "interstitial_show", LogWhen::Always),
              call("is_skippable_video_loaded", {A::Sid}));
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Sid}, kSid, "rewarded_load", LogWhen::Always);
    Operation show = rewardedShow("show_video", {A::Sid}, false);
    // The show passes the sid, so it needs one; log stays at Always, as for the loads.
    show.needs = kSid;
    s.op(Slot::ShowRewardedVideo) = show;
    s.ready = fromPlugin(call("is_video_loaded", {A::Sid}), kSid, false);
    // interstitialRows has "closed" fixed, and here the video ends with "finished". That status
    // gives the "closed" action, so the game sees the usual end of an interstitial.
    s.events =
        lifecycle("interstitial", "interstitial_event", "interstitial", "noads", "displayed", "finished");
    const std::string v = "rewardedVideo";
    add(s.events, lifecycle(v, "video_event", "rewarded", "noads", "show_video_started", ""));
    // Two endings are known, finished with success and aborted without; there is no row for an
    // error or a click. The loaded and noads rows do not write the flag, which suits a readiness
    // asked of the plugin.
    add(s.events, {row(v, "show_video_finished", "video_event", "playback_ended", true, "rewarded_finished"),
                   row(v, "show_video_aborted", "video_event", "playback_ended", false, "rewarded_aborted")});
    s.unknownTypeLine = "placement type not set yet - load / show wasnt called yet";
    // Init and the video buttons share kVideo, since this entry has no interstitial parameters to
    // take.
    s.panel = panel({{button("Init", P::Init, kVideo)},
                     {button("Load video", P::LoadVideo, kVideo), button("Show video", P::ShowVideo, kVideo),
                      answerButton("is Video Ready",
                                   "video ready: ", call("is_skippable_video_loaded", {A::Sid}), kVideo)},
                     {button("Load Rewarded", P::LoadRewardedVideo, kRewarded),
                      button("Show Rewarded", P::ShowRewardedVideo, kRewarded),
                      readyButton("is Rewarded Ready", "", kRewarded)}});
    return s;
}

// Its load checks are hooks (VungleAdapter).
NetworkEntry vungle() {
    NetworkEntry s = network("vungle", "VungleEvent", "VUNGLE ADS EVENT:");
    const pl::Args sid{pl::text("sid")};
    // The getter and the setter get the same stateKey, so a number stored through set_gdpr_status
    // is the one get_gdpr_status gives back.
    auto gdpr = [](const char* name, engine::AdOpRole role, pl::Args args) {
        auto o = pl::op(name, role, std::move(args));
        o.stateKey = "gdpr_status";
        return o;
    };
    s.plugin.operations = {pl::debugMode(),
                           pl::init(pl::withConsent({pl::text("pid"), pl::list("sid")})),
                           pl::load("load_interstitial", K::Interstitial, sid),
                           pl::ready("is_interstitial_loaded", K::Interstitial, sid),
                           pl::show("show_interstitial", K::Interstitial, sid),
                           pl::load("load_video", K::RewardedVideo, sid),
                           pl::ready("is_video_loaded", K::RewardedVideo, sid),
                           pl::show("show_video", K::RewardedVideo, sid),
                           pl::record("SetSDKLogging", {pl::flag()}),
                           gdpr("get_gdpr_status", engine::AdOpRole::GetNumber, {}),
                           gdpr("set_gdpr_status", engine::AdOpRole::SetNumber, {pl::number()})};
    s.plugin.kinds = {pl::interstitialWords(), pl::rewardedWords()};
    s.init.needs = kPid | kSid;
    // Init takes the sids as a list, like adcolony; the loads, checks and shows name one sid each.
    s.init.start = call("init", {A::Pid, A::SidList, A::GdprConsent, A::GdprRequest});
    s.init.sidDumpTitle = "vungle placements";
    // Needs the sid but is logged under LogWhen::Always. The default, WithNeeds, would tie the log
    // line to the sid being there.
    s.op(Slot::LoadInterstitial) =
        load("load_interstitial", {A::Sid}, kSid, "interstitial_load", LogWhen::Always);
    s.op(Slot::ShowInterstitial) =
        load("show_interstitial", {A::Sid}, kSid, "interstitial_show", LogWhen::Always);
    s.op(Slot::LoadRewardedVideo) = load("load_video", {A::Sid}, kSid, "rewarded_load", LogWhen::Always);
    Operation show = rewardedShow("show_video", {A::Sid});
    // Keeps the show in line with its check below, which passes and needs the same sid.
    show.needs = kSid;
    s.op(Slot::ShowRewardedVideo) = show;
    s.ready = fromPlugin(call("is_video_loaded", {A::Sid}), kSid);
    add(s.events, interstitialRows());
    add(s.events, rewardedRows());
    // The interstitial check and show both pass a sid, so kInter is given for the show button too.
    // The status button prints the number from get_gdpr_status and needs no parameters.
    s.panel =
        panel({{button("Init", P::Init, kInit)},
               interstitialGroup("Interstitial ready",
                                 "interstitial ready: ", call("is_interstitial_loaded", {A::Sid}), kInter),
               rewardedGroup(),
               {button("Logging toggle", P::ToggleLogging)},
               {answerButton("Get GDPR Status", "GDPR status: ", call("get_gdpr_status"))}},
              0);
    return s;
}

}  // namespace

// An empty success means that the row reports no outcome, which is not the same as false. The info
// and flag marks and the plugin call keep their defaults and are set on the returned row where
// needed.
EventRow eventRow(std::string type, std::string status, std::string event, std::string action,
                  std::optional<bool> success, std::string analytics) {
    EventRow r;
    r.type = std::move(type);
    r.status = std::move(status);
    r.event = std::move(event);
    r.action = std::move(action);
    r.success = success;
    r.analytics = std::move(analytics);
    return r;
}

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid. The language makes that first construction happen once even with several threads. A new
// network function takes effect only when it is listed here.
const std::vector<NetworkEntry>& networkEntries() {
    static const std::vector<NetworkEntry> table = {
        adcolony(), admob(),      applovin(),     avocarrot(), chartboost(), fyber(),
        inmobi(),   ironsource(), kidoz(),        mobvista(),  mytarget(),   onemobile(),
        smaato(),   startapp(),   superawesome(), unityads(),  vungle()};
    return table;
}

// Compares the provider exactly, case included, and gives null when there is no such entry. That
// is also the answer for "appodeal", which has a simulated plugin but no entry in this table. The
// pointer refers into the lasting table and must not be deleted.
const NetworkEntry* findNetworkEntry(const std::string& provider) {
    const auto& table = networkEntries();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const NetworkEntry& s) { return s.provider == provider; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace wendlow::adapters
