#pragma once
// A runtime and an App on the fuzz scratch folder, with the settings start-up builds for the "play" store:
// what the targets that drive game modules stand on. Made once per process.

#include <memory>

#include "app/app.h"
#include "app/settings.h"
#include "engine/core/value_json.h"
#include "fuzz/fuzz_files.h"

namespace fuzz {

struct AppOnScratch {
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<wendlow::App> app;
    explicit AppOnScratch(bool debug) {
        engine::RuntimeConfig c;
        const auto& dir = scratch().dir;
        c.roots = {dir, dir, dir, dir};
        rt = std::make_unique<engine::Runtime>(c);
        rt->log().setSink(nullptr);
        app = std::make_unique<wendlow::App>(*rt, wendlow::ServiceConfig{});
        app->tamiro_settings = wendlow::buildSettings({"play", debug}, app->config);
    }
};

}  // namespace fuzz
