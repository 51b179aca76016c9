#pragma once
// engine::Value is the dynamic record the game passes around (settings, saved tables, event fields,
// answers of web services). It is nlohmann::json, only declared here so that headers passing values do not
// make every includer compile the JSON library: code that builds, reads or writes a value includes
// engine/core/value_json.h. The helpers below are the conversions the game relies on; none of them throws.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

using Value = nlohmann::json;

// Shared constants for default arguments of declarations that cannot name Value's constructors.
const Value& nullValue();
const Value& emptyObject();
const Value& emptyArray();

// A Value held by a class whose header only declares Value: it owns one value (never none) and copies it
// with itself. Reads and writes go through *, ->, [] or the conversions, in code that includes
// engine/core/value_json.h.
class ValueSlot {
  public:
    ValueSlot();  // null
    ValueSlot(const ValueSlot& other);
    ValueSlot(ValueSlot&& other);  // leaves other null, as moving a Value does
    ValueSlot& operator=(const ValueSlot& other);
    ValueSlot& operator=(ValueSlot&& other);
    // The one way in from a Value, so that `slot = {{"key", 1}}` builds the record it reads as (a
    // constructor from Value would take the outer braces for itself).
    ValueSlot& operator=(Value value);
    ~ValueSlot();

    static ValueSlot of(Value value);
    static ValueSlot object();
    static ValueSlot array();

    Value& operator*() { return *value_; }
    const Value& operator*() const { return *value_; }
    Value* operator->() { return value_.get(); }
    const Value* operator->() const { return value_.get(); }
    operator Value&() { return *value_; }
    operator const Value&() const { return *value_; }

    template <typename Key>
    decltype(auto) operator[](Key&& key) {
        return (*value_)[std::forward<Key>(key)];
    }
    template <typename Key>
    decltype(auto) operator[](Key&& key) const {
        return std::as_const(*value_)[std::forward<Key>(key)];
    }

  private:
    std::unique_ptr<Value> value_;
};

// Absent (null) and false are false; everything else is true, including 0 and "".
bool truthy(const Value& v);

// Parses a decimal number with optional sign, fraction and exponent, allowing surrounding blanks.
// Rejects "", hex, "nan", "inf" and trailing garbage. Locale-free. The result is always finite: a number
// beyond double's range ("1e999") reads as the largest double of its sign, one too small ("1e-999") as 0.
std::optional<double> readsAsNumber(std::string_view text);

// The number a value stands for: numbers as they are, texts that read as a number, nothing otherwise.
std::optional<double> toNumber(const Value& v);

// Formats a number as text: integral values without ".0", others with up to 14 significant digits.
std::string numberToText(double n);

// The text form of a value: strings as they are, numbers via numberToText, booleans "true"/"false",
// null as empty text, arrays and objects as compact JSON.
std::string toText(const Value& v);

// Typed reads of a field of an object value with a default for absent or mistyped fields.
double getNumber(const Value& obj, std::string_view key, double fallback = 0.0);
int getInt(const Value& obj, std::string_view key, int fallback = 0);
bool getBool(const Value& obj, std::string_view key, bool fallback = false);
std::string getString(const Value& obj, std::string_view key, std::string_view fallback = "");
// The field itself, or null when obj is not an object or lacks the key.
const Value& getField(const Value& obj, std::string_view key);

// True when the field is exactly the boolean true (or exactly false for isFalse).
bool isTrue(const Value& obj, std::string_view key);
bool isFalse(const Value& obj, std::string_view key);

// Deeper than any record the game reads or writes. Copying, comparing and printing a value recurse once
// per level, so a file or an answer nested deeper than this counts as undecodable.
inline constexpr size_t kMaxJsonDepth = 64;

// Decodes JSON text; nullopt on any syntax error and for lists and records nested deeper than
// kMaxJsonDepth. Every reader of files and network answers decodes through here.
std::optional<Value> decodeJson(std::string_view text);
// Encodes compactly with object keys sorted; never throws (invalid UTF-8 is replaced).
std::string encodeJson(const Value& v);

}  // namespace engine
