#pragma once
// What one ad network's adapter does, as data: where its plugin comes from, how its init starts the
// network, what each contract operation asks of the plugin (with which hook fields, behind which
// readiness test, with which analytics word), how readiness is answered, and how the plugin's status
// words become adapter events. The table engine (table_adapter.h) runs any of these; the few networks
// that differ beyond the table add a small subclass.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/plugins/ad_networks.h"

namespace wendlow::adapters {

// Where an argument of a plugin call comes from.
enum class Arg {
    Pid,  // the network ids of the hook (or of init_params), always as text
    Sid,
    Tid,
    SidList,      // init_params' sid as a list of texts (a text is split at its commas)
    YAlign,       // "bottom", or "top" for anything else
    Size,         // the hook's size, "small" when missing
    Orientation,  // the settings' orientation, "portrait" when unset
    TestMode,     // the settings' ads_test_mode as it stands (unset stays unset)
    TestModeOrFalse,
    ChildDirected,  // the settings' child_directed and dff as they stand
    Dff,
    GdprConsent,  // the consent flags of lib_ads_utils at the moment of the call
    GdprRequest,
    GdprRequestNumber,  // 1 or 0
    TestDevices,        // the store's test-device list
    EmptyList,
    ConfigKey,  // a key of the ads configuration, named by Call::configKey
    True,
    False,
    ReadyCallback,  // the adapter's callback for an asynchronous readiness answer
    ModeWord,       // "test" or "production"
    ChildWord,      // "child_directed" or unset
    ChildWordOrNo,  // "child_directed" or "no"
    DffWord,        // "dff" or unset
    Unset,
};

struct Call {
    std::string op;  // empty: no call
    std::vector<Arg> args;
    std::string configKey;  // for Arg::ConfigKey
    // On a bridge path: the command and its arguments (empty command: the operation's name; no
    // bridgeArgs: the same arguments).
    std::string bridgeCommand;
    std::optional<std::vector<Arg>> bridgeArgs;
    bool noBridge = false;  // the bridge takes no such command
};

// Hook fields an operation needs; without them it calls nothing.
enum Need : unsigned { kNone = 0, kPid = 1, kSid = 2, kTid = 4, kHook = 8 };

enum class LogWhen { Always, WithNeeds, Never };

// What a show asks before it shows.
enum class Gate {
    None,
    Flag,            // the adapter's rewarded_video_preloaded
    Ready,           // the adapter's own is_rewarded_video_ready
    Plugin,          // Operation::check answers at once
    PluginCallback,  // Operation::check answers later through a callback
};

struct Operation {
    bool offered = false;
    Call plugin;
    unsigned needs = kNone;
    std::string analytics;
    LogWhen log = LogWhen::WithNeeds;
    Gate gate = Gate::None;
    Call check;
    bool clearFlag = false;          // rewarded_video_preloaded goes false right before the show
    bool clearFlagOnBridge = false;  // the same, only on the bridge path
    bool nameWithAnswer = false;     // the name line carries the gate's answer: "<op> true"
    bool optional = false;           // the plugin may lack it: "<op> not implemented" instead of the call
    std::string notReadyLine;  // printed when the gate refuses; one ending in a space adds the hook's pid
    std::string nameLine;      // printed in place of the operation's name
};

enum class Slot {
    LoadInterstitial,
    ShowInterstitial,
    LoadVideo,  // the skippable video of an "interstitial_video" hook
    ShowVideo,
    LoadRewardedVideo,
    ShowRewardedVideo,
    LoadBanner,
    ShowBanner,
    HideBanner,
    DestroyBanner,
};
inline constexpr size_t kSlotCount = 10;
const char* slotName(Slot slot);

struct Readiness {
    bool offered = false;
    bool fromFlag = false;  // else the plugin's answer to `check`
    Call check;
    unsigned needs = kNone;
    bool printName = true;  // the operation's name before the answer line
};

enum class InitGate {
    FirstCall,          // the first call initialises, whatever it carries
    NeedsIds,           // only a call with the ids initialises; one without them does nothing else
    NeedsPluginAndIds,  // only a call that finds the plugin and the ids
};
enum class InitLog { FirstCall, WithIds, EveryTry };
enum class Cond { None, NotItunes, ParentalGateSetting };

struct InitExtra {
    Call call;
    bool afterStart = true;  // only when the network was started
    Cond cond = Cond::None;
};

struct InitRule {
    InitGate gate = InitGate::FirstCall;
    InitLog log = InitLog::FirstCall;
    unsigned needs = kNone;  // of init_params, to start the network
    Call start;
    std::vector<InitExtra> extras;
    bool listenerNeedsPlugin = false;
    std::string sidDumpTitle;  // the sid list is dumped under it (debug only)
    std::string sidSplitLine;  // printed when a text sid is split into the list
    std::string debugGdpr;     // printed with the request number before the start
};

// One row of the translation from a plugin's (type, status) to an adapter event.
struct EventRow {
    std::string type;
    std::string status;
    std::string event;  // empty: analytics only
    std::string action;
    std::optional<bool> success;
    bool info = false;         // the plugin event's info goes along
    std::optional<bool> flag;  // the new rewarded_video_preloaded
    std::string analytics;
    Call call;  // a plugin call this row makes
};

// The developer test panel: one column of buttons calling the adapter's own operations with test
// parameters from the configuration. Nothing in the app opens it.
enum class PanelAction {
    Init,
    LoadInterstitial,
    ShowInterstitial,
    LoadVideo,
    ShowVideo,
    LoadRewardedVideo,
    ShowRewardedVideo,
    RewardedReady,  // prints `line` and the adapter's readiness answer
    LoadBanner,
    ShowBanner,
    HideBanner,
    PluginCall,     // calls `call` when the plugin offers it
    PluginAnswer,   // prints `line` and what `call` answers, when the plugin offers it
    ToggleLogging,  // flips the SDK-logging switch and passes it to the plugin's SetSDKLogging
};

struct PanelButton {
    std::string label;
    PanelAction action = PanelAction::Init;
    std::string params;  // the test-settings record passed as the hook; empty: none
    Call call;
    std::string line;
    bool bareAnswer = false;  // a readiness answer is printed even without a line, alone
    bool newGroup = false;    // a wider step before it
};

struct Panel {
    double firstY = 15;
    double groupStep = 50;
    bool dumpsParams = false;  // the provider's test records are dumped when the panel is built
    std::vector<PanelButton> buttons;
};

enum class Bridge {
    None,
    Windows,        // "windows": the Windows ad bridge, on no other target
    IosAndWindows,  // native "itunes": the maker's iOS bridge library; "windows": the Windows ad bridge
};

// The network's native plugin as it is: the operations it offers with what each takes, and the words
// it reports with. The simulated plugin is made from it, and rejects a call it would not take.
struct NetworkPlugin {
    std::vector<engine::AdOperation> operations;
    std::vector<engine::AdKindWords> kinds;
    // An event the network reports once its init has run (empty type: none).
    std::string initType;
    std::string initStatus;
};

struct NetworkEntry {
    std::string provider;
    std::string eventName;
    std::string dumpTitle;
    bool ios = true;
    bool android = true;
    Bridge bridge = Bridge::None;
    std::string bridgeOp;  // the bridge operation that takes this network's commands
    bool filter = true;    // events must carry the adapter's name and provider
    InitRule init;
    std::array<Operation, kSlotCount> ops{};
    Readiness ready;
    bool systemEvents = false;
    bool destroyBannerOnExit = false;
    std::vector<EventRow> events;
    std::string unknownTypeLine;  // printed for an event of a type the map lacks
    Panel panel;
    NetworkPlugin plugin;

    Operation& op(Slot s) { return ops[static_cast<size_t>(s)]; }
    const Operation& op(Slot s) const { return ops[static_cast<size_t>(s)]; }
};

EventRow eventRow(std::string type, std::string status, std::string event, std::string action,
                  std::optional<bool> success, std::string analytics);

// The seventeen networks that the table engine serves, in provider order.
const std::vector<NetworkEntry>& networkEntries();
const NetworkEntry* findNetworkEntry(const std::string& provider);

}  // namespace wendlow::adapters
