/*
 * Checks percent-encoding and query building on fixed texts, then sends a built query through the
 * real client to see that the server decodes the same values.
 */
#include "engine/net/url_encoding.h"

#include <gtest/gtest.h>

#include "tests/engine/net/http_fixture.h"

namespace engine::test {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"ab+/c==", "ab%2B%2Fc%3D%3D"},  // Base64 survives a standard server's decoding
        {"k=v&x=1#f?", "k%3Dv%26x%3D1%23f%3F"},
        {"100%", "100%25"},
        {"\xc3\xa9", "%C3%A9"},  // UTF-8 bytes one by one
        {std::string("\0\n\x7f\xff", 4), "%00%0A%7F%FF"},
        {"!*'();:@$,[]", "%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D"},
    };
    // Expected hex digits are upper case, and a space becomes %20 rather than a plus sign.
    for (const auto& [raw, encoded] : cases) EXPECT_EQ(percentEncode(raw), encoded) << raw;
}

TEST(BuildQuery, KeepsOrderAndEncodesKeysAndValues) {
    // No pairs give an empty text, while an empty value keeps its key, as in "as=".
    EXPECT_EQ(buildQuery({}), "");
    EXPECT_EQ(buildQuery({{"a", "wendlow"}, {"s", "play"}, {"v", "1.2 beta"}, {"as", ""}, {"k y", "&"}}),
              "a=wendlow&s=play&v=1.2%20beta&as=&k%20y=%26");
}

TEST_F(HttpFixture, EncodedQueryValuesReachTheServerExactly) {
    // Unencoded, the plus would be decoded as a space and the & would start a new parameter.
    auto r = fetch("/query?" + buildQuery({{"aaid", "ab+/c=="}, {"v", "1.0 beta&x=1"}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "ab+/c==|1.0 beta&x=1");
}

}  // namespace
}  // namespace engine::test
