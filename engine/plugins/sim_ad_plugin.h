#pragma once
// A stand-in for a network's native ad plugin, configured from the network's table entry. It records
// the recent calls, answers loads on the runtime's clock as scripted, shows a loaded ad and ends it with the
// network's own status words, and reports through the network's runtime event (or through the listener
// given to its init). Nothing leaves the machine.
//
// Events and readiness callbacks are delivered from update() on the main thread, never inside the call
// that caused them, except for a load scripted to answer inside its call.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/history.h"
#include "engine/plugins/ad_networks.h"
#include "engine/plugins/native_plugin.h"

namespace engine {

class Clock;
class Guard;
class Log;
class EventBus;

struct LoadOutcome {
    enum class Timing { AfterDelay, InsideCall, Never };
    Timing timing = Timing::AfterDelay;
    double delayMs = 300;
    bool success = true;
    std::string info = "no fill";  // sent with a failure

    static LoadOutcome after(double ms, bool success = true) { return {Timing::AfterDelay, ms, success}; }
    static LoadOutcome insideCall(bool success = true) { return {Timing::InsideCall, 0, success}; }
    static LoadOutcome never() { return {Timing::Never, 0, false}; }
    static LoadOutcome failure(double ms, std::string info) {
        return {Timing::AfterDelay, ms, false, std::move(info)};
    }
};

// How a shown ad ends when nobody closes it (headless runs).
struct ShowScript {
    std::optional<double> closeAfterMs = 2000;  // nullopt: stays until close()
    bool watchedToEnd = true;                   // a rewarded video earns its reward
};

struct RecordedCall {
    std::string operation;
    PluginArgs args;
    double timeMs = 0;
    bool argsOk = true;  // the number and kinds of the arguments are those the operation takes
};

// Why a real plugin would reject these arguments to the operation; empty when it takes them.
std::string checkArgs(const AdOperation& op, const PluginArgs& args);

struct ShownAd {
    AdKind kind = AdKind::Interstitial;
    double sinceMs = 0;
};

struct BannerState {
    bool loaded = false;
    bool visible = false;
    std::string yAlign;  // as the load gave it ("top", "bottom"), empty when it gave none
};

class SimAdPlugin final : public NativePlugin {
  public:
    SimAdPlugin(AdNetwork net, const Clock& clock, Guard& guard, Log& log, EventBus& events);

    const std::string& moduleName() const override { return network_.moduleName; }
    bool has(std::string_view operation) const override;
    PluginResult call(std::string_view operation, PluginArgs args) override;
    void update() override;

    const AdNetwork& network() const { return network_; }

    // Script. A load takes the next queued outcome of its kind, else the default one.
    void setDefaultLoadOutcome(LoadOutcome outcome) { defaultOutcome_ = std::move(outcome); }
    void queueLoadOutcome(AdKind kind, LoadOutcome outcome);
    void setShowScript(ShowScript script) { showScript_ = script; }
    // Readiness callbacks run inside the asking call instead of on the next update.
    void setCallbacksInsideCall(bool inside) { callbacksInsideCall_ = inside; }
    // The plugin then lacks the operation: has() is false and calls do nothing.
    void lackOperation(std::string_view operation);
    // Reports a raw event (wrong names, unsolicited results) on the next update; its "name" field,
    // when set, chooses the runtime event.
    void emit(Value fields);
    // The network lets its loaded ad of the kind expire.
    void dropLoaded(AdKind kind) { loaded_[index(kind)] = false; }
    // With false, readiness questions with a callback are never answered.
    void setAnswersReadiness(bool answers) { answersReadiness_ = answers; }

    // Calls a real plugin would reject: a wrong number or kind of arguments, a show of an ad that is not
    // loaded. Tests treat any as a failure.
    const std::vector<std::string>& misuses() const { return misuses_; }

    // State.
    bool started() const { return started_; }
    bool debugMode() const { return debugMode_; }
    std::optional<bool> testMode() const { return testMode_; }
    bool isLoaded(AdKind kind) const { return loaded_[index(kind)]; }
    const BannerState& banner() const { return banner_; }
    // The full-screen ad now covering the game, if any; the front end draws it and calls close().
    const std::optional<ShownAd>& shownAd() const { return shown_; }
    // Ends the shown ad: a rewarded video reports how playback ended, then the ad reports its close.
    bool close(bool watchedToEnd = true);

    const History<RecordedCall>& calls() const { return calls_; }
    // Every call written out, in order (formatCall).
    std::vector<std::string> callLog() const;
    size_t callCount(std::string_view operation) const;
    void clearCalls() { calls_.clear(); }

  private:
    struct Pending {
        uint64_t seq;
        double dueMs;
        std::function<void()> run;
    };
    static size_t index(AdKind kind) { return static_cast<size_t>(kind); }

    void post(double delayMs, std::function<void()> run);
    void startLoad(AdKind kind, std::string yAlign);
    void finishLoad(AdKind kind, bool success, const std::string& info, const std::string& yAlign);
    void show(AdKind kind);
    void finishShow(bool watchedToEnd);
    void report(const AdKindWords& words, const std::string& status, const std::string& info = "");
    void deliver(const Value& fields);
    void answer(const PluginArg& callbackArg, bool value);

    AdNetwork network_;
    const Clock& clock_;
    Guard& guard_;
    Log& log_;
    EventBus& events_;

    std::set<std::string, std::less<>> lacking_;
    LoadOutcome defaultOutcome_;
    std::array<std::deque<LoadOutcome>, kAdKindCount> outcomes_;
    ShowScript showScript_;
    bool callbacksInsideCall_ = false;
    bool answersReadiness_ = true;
    std::vector<std::string> misuses_;

    bool started_ = false;
    bool debugMode_ = false;
    std::optional<bool> testMode_;
    std::array<bool, kAdKindCount> loaded_{};
    BannerState banner_;
    std::optional<ShownAd> shown_;
    std::shared_ptr<PluginCallback> listener_;
    std::map<std::string, double, std::less<>> numbers_;

    History<RecordedCall> calls_;
    std::vector<Pending> pending_;
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
