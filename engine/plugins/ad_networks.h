#pragma once
// What the simulated ad plugin needs to know of an ad network: its module name, the runtime event it
// reports through, its operations with the kind of each argument and what each does, and the status
// words it uses per kind of ad. The engine holds no networks of its own: the game hands its table down.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdKind { Interstitial, SkippableVideo, RewardedVideo, Banner, NativeAd };
inline constexpr int kAdKindCount = 5;
const char* adKindName(AdKind kind);

enum class AdOpRole {
    Record,            // recorded only; returns unset
    SetDebugMode,      // first argument: the flag
    Init,              // starts the network; a callback argument becomes the network's listener
    SetTestMode,       // first argument: the flag
    Load,              // starts a load of `kind`
    Show,              // shows the loaded ad of `kind`
    IsLoaded,          // returns whether `kind` is loaded
    IsLoadedCallback,  // calls the callback argument with whether `kind` is loaded
    ShowBanner,        // shows a loaded, hidden banner again
    HideBanner,
    DestroyBanner,
    SetNumber,  // stores the first argument under stateKey
    GetNumber,  // returns the number stored under stateKey, unset before any
    // The published plugin's shape: the kind is named by the first argument's type word.
    IsLoadedByType,
    ShowByType,
    HideByType,
};

// The kinds of PluginArg a plugin tells apart; a table is a list of texts.
enum class ArgKind { Text, Number, Bool, Table, Callback };
const char* argKindName(ArgKind kind);

struct ArgRule {
    ArgKind kind = ArgKind::Text;
    bool orUnset = false;  // the plugin also takes nothing there
    // The record field the value stands for ("pid", "sid", "tid", "yAlign"), so a test can check that
    // the right value reached the right place; empty for the others.
    std::string field;
};

struct AdOperation {
    std::string name;
    AdOpRole role = AdOpRole::Record;
    AdKind kind = AdKind::Interstitial;
    std::vector<ArgRule> args;
    int required = -1;     // how many of args a call must give; -1: all
    int alignArg = -1;     // banner loads: the argument holding the position ("top"/"bottom")
    std::string stateKey;  // SetNumber / GetNumber

    int minArgs() const { return required < 0 ? static_cast<int>(args.size()) : required; }
    int maxArgs() const { return static_cast<int>(args.size()); }
    // The first argument that takes a callback, -1 when none does.
    int callbackArg() const;
};

// The words a network reports one kind of ad with. An empty word: the network has no such status.
struct AdKindWords {
    AdKind kind = AdKind::Interstitial;
    std::string type;  // the event's type ("interstitial", "rewardedVideo", "banner", "native_ad")
    std::string loaded;
    std::string failed;
    std::string displayed;   // the ad now covers the game
    std::string finished;    // a rewarded playback ran to its end
    std::string aborted;     // a rewarded playback ended early
    std::string closed;      // the ad has gone
    bool autoCache = false;  // loaded by the network itself after init and after each show
};

struct AdNetwork {
    std::string provider;    // "admob"
    std::string moduleName;  // "plugin.tamiro.lib_ads.admob"
    // The runtime event the plugin reports through; empty: it calls the listener given to its init.
    std::string eventName;
    std::string statusField = "status";  // the field holding the status word
    std::vector<AdOperation> operations;
    std::vector<AdKindWords> kinds;
    // An event the network reports once its init has run (empty type: none).
    std::string initType;
    std::string initStatus;

    const AdOperation* operation(std::string_view name) const;
    const AdKindWords* words(AdKind kind) const;
};

// By provider key ("admob") or module name; nullptr when unknown.
const AdNetwork* findAdNetwork(const std::vector<AdNetwork>& table, std::string_view providerOrModule);
// The kind named by a type word of the published plugin ("interstitial", "rewardedVideo", "banner").
bool adKindFromType(const AdNetwork& net, std::string_view type, AdKind& kind);

}  // namespace engine
