#pragma once
// The boundary to native plugins: a plugin is a module with named operations taking positional
// arguments. Callers test for an optional operation with has() before calling it; calling an operation
// the plugin lacks is harmless (it returns unset and is logged by the plugin).

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/value.h"

namespace engine {

// A function handed to a plugin; the plugin calls it later on the main thread with a boolean (readiness
// answers) or a record (a listener given to a plugin's init).
using PluginCallback = std::function<void(const Value&)>;

// An argument: unset, boolean, number, text, list of texts, or callback.
using PluginArg =
    std::variant<std::monostate, bool, double, std::string, std::vector<std::string>, PluginCallback>;
using PluginArgs = std::vector<PluginArg>;

// What an operation returns: unset, boolean or number.
using PluginResult = std::variant<std::monostate, bool, double>;

inline constexpr std::monostate kUnset{};

class NativePlugin {
  public:
    virtual ~NativePlugin() = default;

    virtual const std::string& moduleName() const = 0;
    virtual bool has(std::string_view operation) const = 0;
    virtual PluginResult call(std::string_view operation, PluginArgs args) = 0;
    // Delivers what became due (events, callbacks); the host calls it once per frame.
    virtual void update() {}
};

bool isUnset(const PluginArg& arg);
// The argument as a value: unset as null, a list as an array of texts, a callback as the text "<callback>".
Value argToValue(const PluginArg& arg);
// A call written out for logs and tests: op("a", true, unset, 2, ["x", "y"], <callback>).
std::string formatCall(std::string_view operation, const PluginArgs& args);

// The boolean of a result, nullopt unless it is one.
std::optional<bool> resultBool(const PluginResult& result);
std::optional<double> resultNumber(const PluginResult& result);

}  // namespace engine
