/*
 * Draws 200 random UUIDs and checks their form and that none repeats.
 */
#include "engine/crypto/uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace engine {
namespace {

TEST(Uuid, VersionFourTextsAreWellFormedAndDistinct) {
    // The fixed 4 is the version; [89ab] follows from the variant's leading bits, 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = randomUuidV4().value();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace engine
