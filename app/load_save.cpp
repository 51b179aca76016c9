/*
 * Turns an options record into one run of text and back. Save flattens a record one level deep and
 * refuses single entries it could not restore, while Load cuts the text at "~", then at ":" and
 * "<=>", and rebuilds the nesting, skipping damaged pieces. Value types are not stored: Load
 * infers them from how a text looks, so a saved text "12" comes back as a number.
 */
#include "app/load_save.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/value_json.h"

namespace wendlow {

std::vector<std::string> split(std::string_view text, std::string_view sep) {
    // An empty separator would be found at every position without moving start on, so the loop
    // below would never end.
    if (sep.empty()) sep = " ";
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) break;
        // Skips just the empty piece before a separator at the very front. For Load this means
        // that "<=>5" gives the single piece "5" and counts as damaged instead of setting an empty
        // key.
        if (!(at == 0 && start == 0)) out.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    if (start < text.size()) out.emplace_back(text.substr(start));
    return out;
}

std::string valueText(const engine::Value& v) {
    return engine::toText(v);
}

engine::Value parseValueText(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    if (auto n = engine::readsAsNumber(text)) {
        double d = *n;
        // Range first: converting a double outside long long's range is undefined.
        if (d > -9.2e18 && d < 9.2e18 && d == std::trunc(d)) return static_cast<long long>(d);
        return d;
    }
    return text;
}

namespace {

// Two spellings of one number meet in the same entry, for outer and inner keys alike: with "01"
// and "1" in a file, the later piece wins.
std::string keyText(const std::string& key) {
    if (auto n = engine::readsAsNumber(key)) return engine::numberToText(*n);
    return key;
}

bool hasSeparator(std::string_view text, bool colonToo) {
    return text.find('~') != std::string_view::npos || text.find("<=>") != std::string_view::npos ||
           (colonToo && text.find(':') != std::string_view::npos);
}

// Null, objects and arrays fail here, which limits nesting to one level: in {"a": {"b": [1]}} the
// entry a:b is refused.
bool isPlain(const engine::Value& v) {
    return v.is_boolean() || v.is_number() || v.is_string();
}

}  // namespace

bool Save(const engine::Value& record, std::string_view name, const engine::Files& files, engine::Log& log) {
    std::string out;
    bool allWritten = true;
    // A refusal does not stop the save: the file is still written over with the other entries, so
    // what it held before under the refused key is lost.
    auto refuse = [&](const std::string& key) {
        log.print("LOAD_SAVE: entry '" + key + "' not saved: it holds a separator or an unsupported value");
        allWritten = false;
    };
    auto addEntry = [&](const std::string& key, const engine::Value& v) {
        std::string text = valueText(v);
        // A ':' anywhere in a piece makes the reader take it as a nested element, so texts may not hold one;
        // an empty text ("key<=>~") would read back as no entry at all.
        if (!isPlain(v) || text.empty() || hasSeparator(text, true)) return refuse(key);
        out += key + "<=>" + text + "~";
    };

    if (record.is_object()) {
        for (const auto& [key, value] : record.items()) {
            if (hasSeparator(key, true) || key.empty()) {
                refuse(key);
                continue;
            }
            if (value.is_object()) {
                for (const auto& [inner, element] : value.items()) {
                    if (hasSeparator(inner, true) || inner.empty()) {
                        refuse(key + ":" + inner);
                        continue;
                    }
                    addEntry(key + ":" + inner, element);
                }
            } else if (value.is_array()) {
                // Positions count from 1 and become plain inner keys: {"a": [5, 7]} is written as
                // "a:1<=>5~a:2<=>7~" and loads as an object with the keys "1" and "2", not as an
                // array.
                for (size_t i = 0; i < value.size(); ++i)
                    addEntry(key + ":" + std::to_string(i + 1), value[i]);
            } else {
                addEntry(key, value);
            }
        }
    }
    bool written = files.write(name, out);
    if (!written) log.print("LOAD_SAVE: cannot save " + std::string(name));
    return written && allWritten;
}

std::optional<engine::Value> Load(std::string_view name, const engine::Files& files, engine::Log& log,
                                  engine::BaseDir dir) {
    std::error_code ec;
    if (auto path = files.pathForFile(name, dir); path && std::filesystem::is_directory(*path, ec)) {
        log.print(std::string(name) + ": ignored, a folder stands in its place");
        return std::nullopt;
    }
    auto text = files.read(name, dir);
    if (!text) {
        log.print("No data to load yet.");
        return std::nullopt;
    }
    engine::Value record = engine::Value::object();
    int damaged = 0;
    for (const std::string& piece : split(*text, "~")) {
        if (piece.find(':') != std::string::npos) {
            auto parts = split(piece, ":");
            // A piece that is just ":" splits into nothing, so parts[0] must not be read before
            // this test.
            if (parts.empty()) {
                ++damaged;
                continue;
            }
            auto kv = parts.size() < 2 ? std::vector<std::string>{} : split(parts[1], "<=>");
            if (kv.size() < 2) {
                ++damaged;  // sets nothing, not even an empty record under the outer key
                continue;
            }
            engine::Value& nested = record[keyText(parts[0])];
            // A plain value stored earlier under the outer key gives way to the object:
            // "a<=>1~a:b<=>2~" loads a as {b: 2}.
            if (!nested.is_object()) nested = engine::Value::object();
            nested[keyText(kv[0])] = parseValueText(kv[1]);
        } else {
            auto kv = split(piece, "<=>");
            if (kv.size() < 2) {
                ++damaged;
                continue;
            }
            record[keyText(kv[0])] = parseValueText(kv[1]);
        }
    }
    if (damaged > 0)
        log.print(std::string(name) + ": ignored " + std::to_string(damaged) + " damaged " +
                  (damaged == 1 ? "entry" : "entries"));
    return record;
}

}  // namespace wendlow
