/*
 * Converts plugin arguments to values and log text, and reads typed results back out. formatCall()
 * builds on argToValue() for texts, booleans and lists, and writes the other kinds itself.
 */
#include "engine/plugins/native_plugin.h"

#include "engine/core/value_json.h"

namespace engine {

bool isUnset(const PluginArg& arg) {
    return std::holds_alternative<std::monostate>(arg);
}

Value argToValue(const PluginArg& arg) {
    struct Visitor {
        Value operator()(std::monostate) const { return nullptr; }
        Value operator()(bool b) const { return b; }
        Value operator()(double n) const { return n; }
        Value operator()(const std::string& s) const { return s; }
        Value operator()(const std::vector<std::string>& list) const { return list; }
        // A function has no value form, so a fixed text stands in and the callback can't be
        // recovered from it.
        Value operator()(const PluginCallback&) const { return "<callback>"; }
    };
    return std::visit(Visitor{}, arg);
}

std::string formatCall(std::string_view operation, const PluginArgs& args) {
    std::string out(operation);
    out += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const PluginArg& a = args[i];
        // Unset and callbacks are caught before the JSON branch, which would write them as null
        // and as a quoted text.
        if (isUnset(a))
            out += "unset";
        else if (std::holds_alternative<PluginCallback>(a))
            out += "<callback>";
        else if (const double* n = std::get_if<double>(&a))
            out += numberToText(*n);
        else
            out += encodeJson(argToValue(a));
    }
    out += ')';
    return out;
}

std::optional<bool> resultBool(const PluginResult& result) {
    // No conversion is made: a result holding the number 1 gives nullopt, not true.
    if (const bool* b = std::get_if<bool>(&result)) return *b;
    return std::nullopt;
}

std::optional<double> resultNumber(const PluginResult& result) {
    if (const double* n = std::get_if<double>(&result)) return *n;
    return std::nullopt;
}

}  // namespace engine
