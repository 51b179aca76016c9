/*
 * Gives a test's runtime its own four folders, which exist on disk before the runtime configured
 * with them is built.
 */
#include "tests/support/runtime_fixture.h"
#include "engine/core/log.h"

#include <filesystem>

namespace wendlow::testing {

engine::RuntimeConfig testRuntimeConfig(const TempDir& dir) {
    engine::RuntimeConfig config;
    config.roots.documents = dir.path() / "documents";
    config.roots.resource = dir.path() / "resource";
    config.roots.caches = dir.path() / "caches";
    config.roots.temporary = dir.path() / "tmp";
    for (const auto& p :
         {config.roots.documents, config.roots.resource, config.roots.caches, config.roots.temporary})
        std::filesystem::create_directories(p);
    return config;
}

// tmp is declared before rt, so the directory exists when this initializer runs and is removed
// only after the runtime has gone.
RuntimeFixture::RuntimeFixture() : rt(std::make_unique<engine::Runtime>(testRuntimeConfig(tmp))) {
    rt->log().setSink(nullptr);
    rt->log().startCapture();
}

}  // namespace wendlow::testing
