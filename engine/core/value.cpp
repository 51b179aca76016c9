/*
 * Turns loosely typed JSON values into plain numbers, texts and flags, and JSON text into values
 * and back. The typed getters read through getField, which answers a missing key or a non-object
 * with one shared null, so a type check is all they need to choose their result. Text becomes a
 * number only in readsAsNumber, which toNumber calls for strings. toText hands floating-point
 * numbers to numberToText, and arrays and objects to encodeJson.
 */
#include "engine/core/value.h"

#include "engine/core/value_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {
// getField returns a reference to this for a missing field, so that result stays valid whatever
// happens to the object searched.
const Value kNull = nullptr;

}  // namespace

const Value& nullValue() {
    return kNull;
}
// Made on first use: a default argument may be read during another file's static initialisation.
const Value& emptyObject() {
    static const Value empty = Value::object();
    return empty;
}
const Value& emptyArray() {
    static const Value empty = Value::array();
    return empty;
}

ValueSlot::ValueSlot() : value_(std::make_unique<Value>()) {}
ValueSlot::ValueSlot(const ValueSlot& other) : value_(std::make_unique<Value>(*other.value_)) {}
// Moves the contents, not the pointer: taking value_ itself would leave other holding nothing, and
// its operators dereference without a check. The allocation may throw, so this is not noexcept,
// and a growing std::vector copies its slots instead of moving them.
ValueSlot::ValueSlot(ValueSlot&& other) : value_(std::make_unique<Value>(std::move(*other.value_))) {}
// Assigns into the Value already held, so references obtained through * still refer to this slot's
// value afterwards.
ValueSlot& ValueSlot::operator=(const ValueSlot& other) {
    *value_ = *other.value_;
    return *this;
}
ValueSlot& ValueSlot::operator=(ValueSlot&& other) {
    *value_ = std::move(*other.value_);
    return *this;
}
ValueSlot& ValueSlot::operator=(Value value) {
    *value_ = std::move(value);
    return *this;
}
// Defined here because deleting the Value needs its complete type, which the header lacks.
ValueSlot::~ValueSlot() = default;

ValueSlot ValueSlot::of(Value value) {
    ValueSlot slot;
    *slot = std::move(value);
    return slot;
}
ValueSlot ValueSlot::object() {
    return of(Value::object());
}
ValueSlot ValueSlot::array() {
    return of(Value::array());
}

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts the nesting of lists and records outside texts, before the parser builds anything.
bool nestingWithin(std::string_view text, size_t limit) {
    size_t depth = 0;
    bool inText = false, escaped = false;
    for (char c : text) {
        // Brackets inside a text don't count, and an escaped quote doesn't end it: in "a\"[" the
        // bracket is still text.
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th ends the scan.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;  // an unbalanced closer is the parser's syntax error
        }
    }
    return true;
}
}  // namespace

bool truthy(const Value& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    return true;
}

std::optional<double> readsAsNumber(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    std::string_view s = text.substr(begin, end - begin);
    if (s.empty()) return std::nullopt;

    // Validate the shape ourselves so that from_chars' extensions (inf, nan, hex) never apply. Along the
    // way, note the decimal exponent of the first significant digit (for out-of-range results below).
    size_t i = 0;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    constexpr long kExponentCap = 1000000;  // far outside double's range, and no overflow while summing
    std::optional<long> leading;            // the first significant digit stands for 10^leading
    size_t intDigits = 0, fracDigits = 0;
    const size_t intStart = i;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    // In "1234" the first digit has three more after it, so leading is 3. Leading zeros are passed
    // over.
    for (size_t k = intStart; k < i && !leading; ++k)
        if (s[k] != '0') leading = static_cast<long>(i - k) - 1;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
        // Runs only when the whole part had no significant digit: in "0.05" the 5 is at offset 1,
        // so leading is -2.
        for (size_t k = fracStart; k < i && !leading; ++k)
            if (s[k] != '0') leading = -static_cast<long>(k - fracStart) - 1;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (intDigits + fracDigits == 0) return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++expDigits)
            exponent = std::min(kExponentCap, exponent * 10 + (s[i] - '0'));
        if (expDigits == 0) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    std::string_view digits = s;
    // from_chars accepts a leading minus but not a plus.
    if (digits.front() == '+') digits.remove_prefix(1);
    double out = 0.0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // from_chars leaves out untouched here and doesn't say which end was passed, so the sign of
    // leading + exponent decides: "1e999" gives 0 + 999, too large; "0.001e-400" gives -3 - 400,
    // too small.
    if (ec == std::errc::result_out_of_range) {
        // Too large reads as the largest finite number of its sign, too small as zero of its sign: every
        // number this gives is finite, so it survives arithmetic, integer checks and JSON.
        const bool tooLarge = leading && *leading + exponent > 0;
        const double magnitude = tooLarge ? std::numeric_limits<double>::max() : 0.0;
        return negative ? -magnitude : magnitude;
    }
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return out;
}

std::optional<double> toNumber(const Value& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return readsAsNumber(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::string numberToText(double n) {
    if (std::isnan(n)) return "nan";
    if (std::isinf(n)) return n < 0 ? "-inf" : "inf";
    std::array<char, 64> buf{};
    // The bound keeps the cast within long long. Whole numbers from 1e15 up take the general
    // format below, so 1e15 prints as "1e+15".
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<long long>(n));
        (void)ec;
        return std::string(buf.data(), ptr);
    }
    // Fourteen digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::general, 14);
    (void)ec;
    return std::string(buf.data(), ptr);
}

std::string toText(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    if (v.is_number()) return numberToText(v.get<double>());
    if (v.is_null()) return "";
    return encodeJson(v);
}

// The result points into obj when the key is found, so it must not outlive obj or be kept across
// changes to it. A field stored as null looks the same as a missing one.
const Value& getField(const Value& obj, std::string_view key) {
    if (!obj.is_object()) return kNull;
    auto it = obj.find(key);
    return it == obj.end() ? kNull : *it;
}

// Converts no text: a field holding "5" gives the fallback, whereas toNumber would read it as 5.
double getNumber(const Value& obj, std::string_view key, double fallback) {
    const Value& f = getField(obj, key);
    return f.is_number() ? f.get<double>() : fallback;
}

int getInt(const Value& obj, std::string_view key, int fallback) {
    const Value& f = getField(obj, key);
    if (!f.is_number()) return fallback;
    double d = f.get<double>();
    // Tested before the cast, which is undefined for a double outside int's range. The negated
    // form also sends NaN to the fallback. Fractions are cut toward zero: 2.9 gives 2 and -2.9
    // gives -2.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return fallback;
    return static_cast<int>(d);
}

bool getBool(const Value& obj, std::string_view key, bool fallback) {
    const Value& f = getField(obj, key);
    return f.is_boolean() ? f.get<bool>() : fallback;
}

std::string getString(const Value& obj, std::string_view key, std::string_view fallback) {
    const Value& f = getField(obj, key);
    return f.is_string() ? f.get<std::string>() : std::string(fallback);
}

bool isTrue(const Value& obj, std::string_view key) {
    const Value& f = getField(obj, key);
    return f.is_boolean() && f.get<bool>();
}

// Not the opposite of isTrue: both are false for a missing or non-boolean field.
bool isFalse(const Value& obj, std::string_view key) {
    const Value& f = getField(obj, key);
    return f.is_boolean() && !f.get<bool>();
}

std::optional<Value> decodeJson(std::string_view text) {
    if (!nestingWithin(text, kMaxJsonDepth)) return std::nullopt;
    Value v = Value::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value, which differs from
    // null: the text "null" decodes to a present Value holding null.
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::string encodeJson(const Value& v) {
    // nlohmann's object type is an ordered std::map, so keys come out sorted.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

}  // namespace engine
