#pragma once
// What each network's native plugin takes and says, as the simulated plugins need it: the builders the
// network table describes a plugin with, and the engine's network table made from the adapters' table.
// A network is added in one place, its NetworkEntry; the simulated plugins and the adapter suites
// follow from it.

#include <string>
#include <vector>

#include "engine/plugins/ad_networks.h"
#include "lib_ads/adapters/network_entry.h"

namespace wendlow::adapters {

namespace plugin {

using engine::AdKind;
using engine::AdKindWords;
using engine::AdOperation;
using engine::ArgRule;
using Args = std::vector<ArgRule>;

// Argument kinds; `field` names the hook or init field the value stands for.
ArgRule text(std::string field = "");
ArgRule number();
ArgRule flag();
ArgRule list(std::string field = "");
ArgRule callback();
ArgRule orUnset(ArgRule rule);
// The consent pair most networks' init ends with.
Args withConsent(Args args);

AdOperation op(std::string name, engine::AdOpRole role, Args args = {}, AdKind kind = AdKind::Interstitial);
AdOperation record(std::string name, Args args = {});
AdOperation debugMode();
AdOperation init(Args args = {});
AdOperation testMode();
AdOperation load(std::string name, AdKind kind, Args args = {});
AdOperation show(std::string name, AdKind kind, Args args = {});
AdOperation ready(std::string name, AdKind kind, Args args = {});
AdOperation readyCallback(std::string name, AdKind kind);
// A banner load; the argument at alignArg holds the position.
AdOperation loadBanner(Args args, int alignArg);
AdOperation showBanner();
AdOperation hideBanner();
// The last argument may be left out.
AdOperation optionalLast(AdOperation o);

// The reference network's words; the others differ from it in a few places.
AdKindWords interstitialWords(std::string displayed = "opened", std::string closed = "closed");
// A skippable video reports under the interstitial type with the interstitial's words.
AdKindWords skippableWords(std::string displayed = "opened", std::string closed = "closed");
AdKindWords rewardedWords(std::string aborted = "show_video_aborted");
AdKindWords bannerWords();
AdKindWords nativeAdWords();

}  // namespace plugin

// The simulated plugin of a table network: module "plugin.tamiro.lib_ads.<provider>", reporting
// through the entry's event.
engine::AdNetwork simulatedNetwork(const NetworkEntry& entry);
// Every network an adapter serves, the table's and Appodeal's published plugin, by provider key.
std::vector<engine::AdNetwork> simulatedAdNetworks();

}  // namespace wendlow::adapters
