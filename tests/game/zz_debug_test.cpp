/*
 * Starts the scene, presses play and prints the playroom's display tree to standard output; it has
 * no expectations of its own, so it serves for looking at the tree.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "game/lib_characters.h"
#include "tests/game/scene_fixture.h"
namespace wendlow {
namespace {
class DbgTest : public testing::SceneFixture {};
void dump(const engine::DisplayObject& o, int depth) {
    std::cout << std::string(depth * 2, ' ') << o.name << " kind=" << int(o.kind()) << " x=" << o.x
              << " y=" << o.y << " a=" << o.alpha << " vis=" << o.isVisible;
    if (auto* im = dynamic_cast<const engine::ImageRect*>(&o)) std::cout << " " << im->file;
    std::cout << "\n";
    // The static_cast relies on isGroupKind holding only for Group objects; the depth test ends
    // the output at level 4.
    if (o.isGroupKind())
        for (auto& c : static_cast<const engine::Group&>(o).children())
            if (depth < 4) dump(*c, depth + 1);
}
TEST_F(DbgTest, Hit) {
    start();
    pressPlay();
    dump(hub()->playroom()->group(), 0);
}
}  // namespace
}  // namespace wendlow
