/*
 * Looks up entries in the ad network tables and names the enum values for messages. The searches
 * are linear and the first match wins, so table order matters. Returned pointers point into the
 * table passed in or the network itself and last no longer than those vectors stay unchanged.
 */
#include "engine/plugins/ad_networks.h"

namespace engine {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Text:
            return "text";
        case ArgKind::Number:
            return "number";
        case ArgKind::Bool:
            return "boolean";
        case ArgKind::Table:
            return "table";
        case ArgKind::Callback:
            return "callback";
    }
    return "?";
}

int AdOperation::callbackArg() const {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].kind == ArgKind::Callback) return static_cast<int>(i);
    // Callers must test for -1 before using the result as an index.
    return -1;
}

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
    return "?";
}

const AdOperation* AdNetwork::operation(std::string_view name) const {
    for (const auto& o : operations)
        if (o.name == name) return &o;
    return nullptr;
}

const AdKindWords* AdNetwork::words(AdKind kind) const {
    for (const auto& w : kinds)
        if (w.kind == kind) return &w;
    return nullptr;
}

const AdNetwork* findAdNetwork(const std::vector<AdNetwork>& table, std::string_view providerOrModule) {
    // One text is tried against both names of an entry before the next entry is looked at.
    for (const auto& s : table)
        if (s.provider == providerOrModule || s.moduleName == providerOrModule) return &s;
    return nullptr;
}

bool adKindFromType(const AdNetwork& net, std::string_view type, AdKind& kind) {
    // Skippable videos share the interstitial's type word; the plain interstitial wins.
    for (const auto& w : net.kinds) {
        // The interstitial wins by its place in the list, so it must stand before the skippable
        // video. Without a match, kind is left untouched.
        if (w.type == type) {
            kind = w.kind;
            return true;
        }
    }
    return false;
}

}  // namespace engine
