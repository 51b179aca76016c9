// The remote switches' answer: any body of a 200 answer is read without a crash, and the switches it
// sets are booleans. The game's settings are built once, as start-up builds them, in a debug build so the
// answer is also printed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/lib_remote_config.h"
#include "app/settings.h"
#include "engine/core/value_json.h"
#include "fuzz/fuzz_app.h"

namespace {

struct Game : fuzz::AppOnScratch {
    std::unique_ptr<wendlow::RemoteConfig> config;
    Game() : AppOnScratch(true) { config = std::make_unique<wendlow::RemoteConfig>(*app); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    engine::HttpResponse answer;
    answer.status = 200;
    answer.body.assign(reinterpret_cast<const char*>(data), size);
    game.config->onResponse(answer);
    for (const char* key : {"rateDialog", "more_tamiro_games"}) {
        const engine::Value& v = engine::getField(game.app->tamiro_settings, key);
        if (!v.is_null() && !v.is_boolean()) __builtin_trap();
    }
    return 0;
}
