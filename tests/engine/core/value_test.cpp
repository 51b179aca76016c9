/*
 * Pins down the rules for engine values: which count as true, how text is read as a number and
 * written back, how typed getters fall back, and how JSON is decoded and encoded. The last test
 * covers ValueSlot, a holder for one value whose copies are independent. Most checks are boundary
 * cases, since script-like data may have any type or be missing.
 */
#include "engine/core/value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <utility>

#include "engine/core/value_json.h"

namespace engine {
namespace {

// Only null and false count as false; zero, the empty text and an empty object are all true,
// unlike in C++.
TEST(Value, Truthiness) {
    EXPECT_FALSE(truthy(Value()));
    EXPECT_FALSE(truthy(Value(false)));
    EXPECT_TRUE(truthy(Value(true)));
    EXPECT_TRUE(truthy(Value(0)));
    EXPECT_TRUE(truthy(Value("")));
    EXPECT_TRUE(truthy(Value::object()));
}

TEST(Value, ReadsAsNumber) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // The whole text must be a decimal number, apart from surrounding whitespace; an empty
    // expected value means it is not one. The exponent cannot be judged alone: 0.0001e312 has an
    // exponent past double's limit but equals 1e308, which fits.
    const Case cases[] = {
        {"12", 12},
        {" -3.5 ", -3.5},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2.5E-1", 0.25},
        {"\t7\n", 7},
        {"", {}},
        {"  ", {}},
        {"nan", {}},
        {"inf", {}},
        {"-inf", {}},
        {"0x10", {}},
        {"1e", {}},
        {"1.2.3", {}},
        {"12abc", {}},
        {".", {}},
        {"-", {}},
        {"1 2", {}},
        // Beyond double's range: finite, keeping the sign.
        {"1e999", std::numeric_limits<double>::max()},
        {"-1e999", -std::numeric_limits<double>::max()},
        {"123456e99999999999999999", std::numeric_limits<double>::max()},
        {"0.0001e312", 1e308},
        {"1e-999", 0.0},
        {"-1e-999", -0.0},
        {"0.00001e-320", 0.0},
        {"1000e-310", 1e-307},
        {"0e99999", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readsAsNumber(c.text), c.expected);
    }
}

TEST(Value, WrittenAsText) {
    EXPECT_EQ(toText(Value(3)), "3");
    EXPECT_EQ(toText(Value(3.0)), "3");
    EXPECT_EQ(toText(Value(1767225600)), "1767225600");
    EXPECT_EQ(toText(Value(0.1)), "0.1");
    // Fractions are written with 14 significant digits, while whole doubles such as 3.0 lose their
    // decimal point.
    EXPECT_EQ(toText(Value(1.0 / 3.0)), "0.33333333333333");
    EXPECT_EQ(toText(Value(-2.5)), "-2.5");
    EXPECT_EQ(toText(Value(true)), "true");
    EXPECT_EQ(toText(Value(false)), "false");
    EXPECT_EQ(toText(Value("x y")), "x y");
    EXPECT_EQ(toText(Value()), "");
}

TEST(Value, NumberTextIgnoresLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text the pointer refers to.
    std::string saved = old ? old : "C";
    // setlocale returns null when this locale is not installed, and the checks are then passed
    // over. German writes a decimal comma, which would turn 2.5 into "2,5".
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(numberToText(2.5), "2.5");
        EXPECT_EQ(readsAsNumber("2.5"), 2.5);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Value, TypedGettersNeverThrow) {
    Value v = {{"n", 2.5}, {"s", "txt"}, {"b", true}, {"big", 1e300}};
    EXPECT_EQ(getNumber(v, "n"), 2.5);
    EXPECT_EQ(getNumber(v, "s", -1), -1);
    EXPECT_EQ(getString(v, "n", "d"), "d");
    EXPECT_EQ(getString(v, "s"), "txt");
    EXPECT_TRUE(getBool(v, "b"));
    EXPECT_FALSE(getBool(v, "s"));
    // 1e300 is a number but does not fit an int, so the default is returned, as for a wrong type.
    EXPECT_EQ(getInt(v, "big", 7), 7);
    EXPECT_EQ(getInt(Value("not an object"), "n", 3), 3);
    EXPECT_TRUE(isTrue(v, "b"));
    // A missing field is not the same as one holding false.
    EXPECT_FALSE(isFalse(v, "missing"));
    EXPECT_TRUE(getField(Value::array(), "x").is_null());
}

TEST(Value, JsonRoundTripSortsKeysAndReportsFailure) {
    auto decoded = decodeJson(R"({"b":1,"a":[true,null],"c":"x"})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(encodeJson(*decoded), R"({"a":[true,null],"b":1,"c":"x"})");
    EXPECT_FALSE(decodeJson("{not json"));
    EXPECT_FALSE(decodeJson(""));
    Value copy = *decoded;
    copy["a"][0] = false;
    EXPECT_EQ((*decoded)["a"][0], true);  // copies are deep
    // The byte FF is not valid UTF-8; encoding replaces it with U+FFFD, whose bytes are EF BF BD,
    // instead of failing.
    EXPECT_EQ(encodeJson(Value(std::string("\xff"))), "\"\xEF\xBF\xBD\"");
}

// `depth` records nested as {"a":{"a":...1...}}, or lists as [[...1...]].
std::string nested(size_t depth, bool lists = false) {
    // For example, nested(2) gives {"a":{"a":1}} and nested(2, true) gives [[1]].
    std::string out;
    for (size_t i = 0; i < depth; ++i) out += lists ? "[" : "{\"a\":";
    out += "1";
    out += std::string(depth, lists ? ']' : '}');
    return out;
}

TEST(Value, JsonNestedBeyondTheDepthLimitDoesNotDecode) {
    EXPECT_TRUE(decodeJson(nested(kMaxJsonDepth)));
    EXPECT_TRUE(decodeJson(nested(kMaxJsonDepth, true)));
    EXPECT_FALSE(decodeJson(nested(kMaxJsonDepth + 1)));
    EXPECT_FALSE(decodeJson(nested(kMaxJsonDepth + 1, true)));
    EXPECT_FALSE(decodeJson(nested(200000)));
    EXPECT_FALSE(decodeJson(nested(200000, true)));
    // Brackets inside texts (escaped quotes too) are not nesting.
    std::string text = "{\"t\":\"\\\"" + std::string(1000, '[') + "\"}";
    // The text value starts with an escaped quote. Taking that quote for the end of the text would
    // make the 1000 brackets after it look like nesting.
    auto decoded = decodeJson(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["t"], "\"" + std::string(1000, '['));
    // Unbalanced closers are a syntax error, not negative depth.
    EXPECT_FALSE(decodeJson("]]]" + nested(kMaxJsonDepth)));
}

// A held value reads like the record it was given: braces assign a record (not a list of its parts), copies
// are independent, and a moved-from holder is null rather than empty of a value.
TEST(ValueSlot, HoldsOneIndependentValue) {
    ValueSlot slot = ValueSlot::object();
    slot = {{"baby", 3}, {"name", "Ona"}};
    EXPECT_EQ(encodeJson(*slot), R"({"baby":3,"name":"Ona"})");
    EXPECT_EQ(getInt(slot, "baby"), 3);

    ValueSlot copy = slot;
    copy["baby"] = 4;
    EXPECT_EQ(slot["baby"], 3);
    // as_const selects the const form of operator[], so reading through a const holder is covered
    // too.
    EXPECT_EQ(std::as_const(copy)["baby"], 4);

    ValueSlot moved = std::move(copy);
    EXPECT_EQ(moved["baby"], 4);
    EXPECT_TRUE(copy->is_null());  // NOLINT(bugprone-use-after-move): the holder still holds a value
    // A moved-from holder can be assigned again.
    copy = moved;
    EXPECT_EQ(*copy, *moved);

    EXPECT_TRUE(ValueSlot()->is_null());
    EXPECT_TRUE(ValueSlot::array()->is_array());
}

}  // namespace
}  // namespace engine
