#pragma once
// Every callback the engine runs (timers, tweens, touches, keys, frames, scene events, network and audio
// completions) goes through Guard::call, so an exception thrown by game code is reported to the one
// unhandled-error listener instead of unwinding through the engine.

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Log;

struct UnhandledError {
    std::string message;
    std::string where;  // what the engine was doing: "timer", "touch", "enterFrame", ...
};

class Guard {
  public:
    // Returns true when the error was handled; unhandled errors are printed.
    using Listener = std::function<bool(const UnhandledError&)>;

    explicit Guard(Log& log) : log_(log) {}

    void setListener(Listener listener) { listener_ = std::move(listener); }
    int errorCount() const { return errorCount_; }

    // Runs fn; an exception becomes a report. Returns fn's result, or fallback after an exception.
    template <typename Fn, typename R = std::invoke_result_t<Fn>>
    auto call(const char* where, Fn&& fn, R fallback = R{}) -> R {
        try {
            return std::forward<Fn>(fn)();
        } catch (const std::exception& e) {
            report(where, e.what());
        } catch (...) {
            report(where, "unknown exception");
        }
        return fallback;
    }

    template <typename Fn>
    requires std::is_void_v<std::invoke_result_t<Fn>>
    void call(const char* where, Fn&& fn) {
        try {
            std::forward<Fn>(fn)();
        } catch (const std::exception& e) {
            report(where, e.what());
        } catch (...) {
            report(where, "unknown exception");
        }
    }

    void report(const char* where, const std::string& message);

  private:
    Log& log_;
    Listener listener_;
    int errorCount_ = 0;
    bool reporting_ = false;
};

}  // namespace engine
