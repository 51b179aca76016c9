/*
 * Plays the part of an ad network's plugin from a table, so that games can run against scripted
 * ads. call() checks and records a call, then acts on the operation's role, changing the loaded,
 * banner and shown state. Most reports are not sent at once: post() queues them and update() runs
 * those that are due. Load results go through startLoad() and finishLoad(), and full-screen ads
 * through show() and finishShow(). Reports end in deliver(), which picks the event bus or the
 * listener given to init.
 */
#include "engine/plugins/sim_ad_plugin.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"

namespace engine {

namespace {

bool boolArg(const PluginArgs& args, size_t i) {
    // A missing or wrongly typed argument reads as false, which matters because call() carries on
    // after a misuse.
    if (i >= args.size()) return false;
    const bool* b = std::get_if<bool>(&args[i]);
    return b && *b;
}

std::string textArg(const PluginArgs& args, int i) {
    // The index is signed because an operation without a position argument passes -1, which yields
    // an empty text.
    if (i < 0 || static_cast<size_t>(i) >= args.size()) return {};
    const std::string* s = std::get_if<std::string>(&args[static_cast<size_t>(i)]);
    return s ? *s : std::string{};
}

bool hasKind(const PluginArg& arg, ArgKind kind) {
    switch (kind) {
        case ArgKind::Text:
            return std::holds_alternative<std::string>(arg);
        case ArgKind::Number:
            return std::holds_alternative<double>(arg);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::Table:
            return std::holds_alternative<std::vector<std::string>>(arg);
        case ArgKind::Callback: {
            const auto* cb = std::get_if<PluginCallback>(&arg);
            // An empty std::function counts as no callback, since calling it would throw.
            return cb && *cb;
        }
    }
    return false;
}

const char* kindOf(const PluginArg& arg) {
    if (std::holds_alternative<bool>(arg)) return "boolean";
    if (std::holds_alternative<double>(arg)) return "number";
    if (std::holds_alternative<std::string>(arg)) return "text";
    if (std::holds_alternative<std::vector<std::string>>(arg)) return "table";
    if (std::holds_alternative<PluginCallback>(arg)) return "callback";
    return "nothing";
}

}  // namespace

std::string checkArgs(const AdOperation& op, const PluginArgs& args) {
    const int count = static_cast<int>(args.size());
    // The upper bound also protects the loop below, which indexes op.args by argument position.
    // With one to three allowed and four given, the text reads "takes 1..3 arguments, got 4".
    if (count < op.minArgs() || count > op.maxArgs())
        return "takes " + std::to_string(op.minArgs()) +
               (op.maxArgs() != op.minArgs() ? ".." + std::to_string(op.maxArgs()) : "") +
               " arguments, got " + std::to_string(count);
    for (size_t i = 0; i < args.size(); ++i) {
        const ArgRule& rule = op.args[i];
        // Unset passes where the rule allows it; optional arguments left off the end are not
        // looked at.
        if (hasKind(args[i], rule.kind) || (rule.orUnset && isUnset(args[i]))) continue;
        return "argument " + std::to_string(i + 1) + (rule.field.empty() ? "" : " (" + rule.field + ")") +
               " takes a " + argKindName(rule.kind) + (rule.orUnset ? " or nothing" : "") + ", got " +
               kindOf(args[i]);
    }
    return {};
}

SimAdPlugin::SimAdPlugin(AdNetwork net, const Clock& clock, Guard& guard, Log& log, EventBus& events)
    : network_(std::move(net)), clock_(clock), guard_(guard), log_(log), events_(events) {}

bool SimAdPlugin::has(std::string_view operation) const {
    // An operation in the table can still be hidden by lackOperation(), and call() then treats it
    // like an unknown one.
    return network_.operation(operation) && !lacking_.contains(operation);
}

void SimAdPlugin::lackOperation(std::string_view operation) {
    lacking_.emplace(operation);
}

void SimAdPlugin::queueLoadOutcome(AdKind kind, LoadOutcome outcome) {
    // Each load of this kind takes one outcome from the front, and the default applies once the
    // queue is empty.
    outcomes_[index(kind)].push_back(std::move(outcome));
}

PluginResult SimAdPlugin::call(std::string_view operation, PluginArgs args) {
    // A refused call returns before calls_.add, so it shows in the log but not in callLog() or
    // callCount().
    if (!has(operation)) {
        log_.print(network_.moduleName + ": no operation " + formatCall(operation, args));
        return kUnset;
    }
    const AdOperation op = *network_.operation(operation);
    const std::string misuse = checkArgs(op, args);
    // Misuse is noted but doesn't stop the call, so the cases below must check argument presence
    // and type themselves.
    if (!misuse.empty()) {
        misuses_.push_back(network_.moduleName + ": " + formatCall(operation, args) + ": " + misuse);
        log_.print(misuses_.back());
    }
    calls_.add(RecordedCall{op.name, args, clock_.nowMs(), misuse.empty()});

    switch (op.role) {
        case AdOpRole::Record:
            break;
        case AdOpRole::SetDebugMode:
            debugMode_ = boolArg(args, 0);
            break;
        case AdOpRole::SetTestMode:
            testMode_ = boolArg(args, 0);
            break;
        case AdOpRole::Init: {
            // This comes before the started_ test, so a second init can replace the listener
            // although it starts nothing again.
            if (const int i = op.callbackArg(); i >= 0 && static_cast<size_t>(i) < args.size())
                if (const auto* cb = std::get_if<PluginCallback>(&args[static_cast<size_t>(i)]))
                    if (*cb) listener_ = std::make_shared<PluginCallback>(*cb);
            if (started_) break;  // a network starts once
            started_ = true;
            if (!network_.initType.empty()) {
                Value fields{{"provider", network_.provider},
                             {"type", network_.initType},
                             {network_.statusField, network_.initStatus}};
                post(0, [this, fields] { deliver(fields); });
            }
            // started_ must already be true here, or startLoad() would turn these loads into
            // failures.
            for (const auto& w : network_.kinds)
                if (w.autoCache) startLoad(w.kind, "");
            break;
        }
        case AdOpRole::Load:
            startLoad(op.kind, textArg(args, op.alignArg));
            break;
        case AdOpRole::Show:
            show(op.kind);
            break;
        case AdOpRole::IsLoaded:
            return isLoaded(op.kind);
        case AdOpRole::IsLoadedCallback:
            if (const int i = op.callbackArg(); i >= 0 && static_cast<size_t>(i) < args.size())
                answer(args[static_cast<size_t>(i)], isLoaded(op.kind));
            break;
        case AdOpRole::ShowBanner:
            if (banner_.loaded) banner_.visible = true;
            break;
        case AdOpRole::HideBanner:
            banner_.visible = false;
            break;
        case AdOpRole::DestroyBanner:
            // Unlike hiding, this forgets the load, so showing the banner again needs a new one.
            banner_ = {};
            loaded_[index(AdKind::Banner)] = false;
            break;
        case AdOpRole::SetNumber:
            if (!args.empty())
                if (const double* n = std::get_if<double>(&args[0])) numbers_[op.stateKey] = *n;
            break;
        case AdOpRole::GetNumber: {
            auto it = numbers_.find(op.stateKey);
            if (it != numbers_.end()) return it->second;
            break;
        }
        case AdOpRole::IsLoadedByType:
        case AdOpRole::ShowByType:
        case AdOpRole::HideByType: {
            AdKind kind;
            if (!adKindFromType(network_, textArg(args, 0), kind)) {
                if (op.role == AdOpRole::IsLoadedByType) return false;
                break;
            }
            if (op.role == AdOpRole::IsLoadedByType) return isLoaded(kind);
            if (kind == AdKind::Banner) {
                // Hiding by type affects banners alone; for a full-screen kind the call falls
                // through without effect.
                if (op.role == AdOpRole::HideByType) {
                    banner_.visible = false;
                } else if (banner_.loaded) {
                    banner_.visible = true;
                    // The position is replaced on each show, and becomes empty when no second
                    // argument is given.
                    banner_.yAlign = textArg(args, 1);
                }
            } else if (op.role == AdOpRole::ShowByType) {
                show(kind);
            }
            break;
        }
    }
    return kUnset;
}

void SimAdPlugin::post(double delayMs, std::function<void()> run) {
    // Even with a delay of 0 the work waits for an update(). The rising sequence number lets
    // update() tell older entries from those posted while it runs.
    pending_.push_back({nextSeq_++, clock_.nowMs() + delayMs, std::move(run)});
}

void SimAdPlugin::startLoad(AdKind kind, std::string yAlign) {
    LoadOutcome outcome = defaultOutcome_;
    auto& queue = outcomes_[index(kind)];
    // The scripted outcome is used up even if the network was not started and the load is turned
    // into a failure below.
    if (!queue.empty()) {
        outcome = std::move(queue.front());
        queue.pop_front();
    }
    // A network that was never started has nothing to load from.
    if (!started_) {
        outcome.success = false;
        outcome.info = "not started";
    }
    switch (outcome.timing) {
        case LoadOutcome::Timing::Never:
            // Nothing is reported, neither success nor failure, so the game sees a load that stays
            // open.
            return;
        case LoadOutcome::Timing::InsideCall:
            // The report goes out before the operation returns, so the game's handler can run
            // inside its own load call.
            finishLoad(kind, outcome.success, outcome.info, yAlign);
            return;
        case LoadOutcome::Timing::AfterDelay:
            post(outcome.delayMs,
                 [this, kind, outcome, yAlign] { finishLoad(kind, outcome.success, outcome.info, yAlign); });
            return;
    }
}

void SimAdPlugin::finishLoad(AdKind kind, bool success, const std::string& info, const std::string& yAlign) {
    const AdKindWords* words = network_.words(kind);
    // Without status words the load is dropped before loaded_ is set, so even a successful one
    // doesn't make the ad available.
    if (!words) {
        log_.print(network_.moduleName + ": no status words for a " + adKindName(kind));
        return;
    }
    if (success) {
        loaded_[index(kind)] = true;
        if (kind == AdKind::Banner) banner_ = {true, true, yAlign};  // a loaded banner shows at once
        report(*words, words->loaded);
    } else {
        // A failure leaves loaded_ alone, so an ad from an earlier load can still be shown.
        report(*words, words->failed, info);
    }
}

void SimAdPlugin::show(AdKind kind) {
    if (kind == AdKind::Banner) {
        if (banner_.loaded) banner_.visible = true;
        return;
    }
    // One full-screen ad at a time, and only a loaded one.
    if (!isLoaded(kind))
        misuses_.push_back(network_.moduleName + ": show of a " + adKindName(kind) + " not loaded");
    // A loaded ad asked for while another is up is ignored without a misuse entry, and stays
    // loaded for later.
    if (shown_ || !isLoaded(kind)) return;
    // Showing uses up the load, so a repeat show needs another.
    loaded_[index(kind)] = false;
    shown_ = ShownAd{kind, clock_.nowMs()};
    if (const AdKindWords* words = network_.words(kind)) {
        // The posted function holds its own copy of the words rather than a pointer into the
        // network's list.
        AdKindWords w = *words;
        post(0, [this, w] { report(w, w.displayed); });
    }
}

bool SimAdPlugin::close(bool watchedToEnd) {
    if (!shown_) return false;
    finishShow(watchedToEnd);
    return true;
}

void SimAdPlugin::finishShow(bool watchedToEnd) {
    // The kind is read before the reset that clears it, and shown_ must be set on entry; close()
    // and update() both test that first.
    const AdKind kind = shown_->kind;
    shown_.reset();
    if (const AdKindWords* words = network_.words(kind)) {
        AdKindWords w = *words;
        if (kind == AdKind::RewardedVideo) {
            // A rewarded video posts its finished or aborted word ahead of the closed word, so the
            // game learns of the reward first. Other kinds post just the closed word.
            const std::string& ended = watchedToEnd ? w.finished : w.aborted;
            if (!ended.empty()) post(0, [this, w, ended] { report(w, ended); });
        }
        if (!w.closed.empty()) post(0, [this, w] { report(w, w.closed); });
        if (w.autoCache) startLoad(kind, "");
    }
}

void SimAdPlugin::report(const AdKindWords& words, const std::string& status, const std::string& info) {
    if (status.empty()) return;  // the network has no word for it
    Value fields{{"provider", network_.provider}, {"type", words.type}, {network_.statusField, status}};
    if (!info.empty()) fields["info"] = info;
    deliver(fields);
}

void SimAdPlugin::deliver(const Value& fields) {
    if (!network_.eventName.empty()) {
        // An event name in the network takes precedence over any listener. A "name" field in the
        // record, as emit() may pass, redirects it to another event.
        std::string name = getString(fields, "name", network_.eventName);
        events_.dispatch(name, fields);
        return;
    }
    if (!listener_) return;                            // nobody to tell before init gave a listener
    std::shared_ptr<PluginCallback> keep = listener_;  // a re-init inside the call must not free it
    guard_.call("plugin listener", [&] { (*keep)(fields); });
}

void SimAdPlugin::answer(const PluginArg& callbackArg, bool value) {
    const auto* cb = std::get_if<PluginCallback>(&callbackArg);
    // With answersReadiness_ off the callback is dropped silently, which lets a game's handling of
    // a missing answer be tried.
    if (!cb || !*cb || !answersReadiness_) return;
    if (callbacksInsideCall_) {
        PluginCallback copy = *cb;
        guard_.call("plugin callback", [&] { copy(Value(value)); });
        return;
    }
    // The copy outlives the call's argument list, which is gone by the time update() runs the
    // answer.
    PluginCallback copy = *cb;
    post(0, [this, copy, value] { guard_.call("plugin callback", [&] { copy(Value(value)); }); });
}

void SimAdPlugin::emit(Value fields) {
    post(0, [this, fields] { deliver(fields); });
}

void SimAdPlugin::update() {
    const double now = clock_.nowMs();
    // Without a closeAfterMs the ad stays up until close() is called.
    if (shown_ && showScript_.closeAfterMs && now - shown_->sinceMs >= *showScript_.closeAfterMs)
        finishShow(showScript_.watchedToEnd);

    // Only what was posted before this update runs now; what it posts waits for the next one.
    const uint64_t cutoff = nextSeq_;
    std::vector<Pending> due;
    // Due entries are moved out before any runs, because a running one may post and so change
    // pending_ under the loop.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Pending& p) { return !(p.seq < cutoff && p.dueMs <= now); });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // Entries run by due time, ties in posting order: with due times 30, 10 and 10, the second
    // runs first, then the third, then the first.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.dueMs < b.dueMs; });
    for (auto& p : due) p.run();
}

std::vector<std::string> SimAdPlugin::callLog() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    // Misused calls are listed too, as call() records them along with the valid ones.
    for (const auto& c : calls_) out.push_back(formatCall(c.operation, c.args));
    return out;
}

size_t SimAdPlugin::callCount(std::string_view operation) const {
    return static_cast<size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.operation == operation; }));
}

}  // namespace engine
