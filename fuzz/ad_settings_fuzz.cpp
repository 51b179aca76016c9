// The ad settings, as the manager reads them from its cache file or the settings service: any answer is
// decoded, validated and, when valid, parsed into providers and road maps for every store without a
// crash; a valid answer stays valid when validated again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value.h"
#include "engine/core/value_json.h"
#include "lib_ads/ad_settings.h"
#include "lib_ads/lib_ads_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wendlow::ads;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& decoded : {engine::decodeJson(text), wendlow::decodeJsonAllowingTrailingCommas(text)}) {
        if (!decoded || !decoded->is_object()) continue;
        for (const char* store : {"play", "itunes", "amazon"}) {
            engine::Value settings = *decoded;
            if (!validate_settings(settings, "wendlow", store)) continue;
            engine::Value again = settings;
            if (!validate_settings(again, "wendlow", store)) __builtin_trap();
            (void)get_settings_version(settings, "wendlow", store);
            (void)timeBetweenAds(settings);
            (void)should_update_settings(engine::Value::object(), settings, 1767225600, false);
            const ProviderTable providers = buildProviderTable("config", store);
            ParseInputs in;
            in.store = store;
            in.showAds = true;
            in.showRewarded = true;
            in.providers = &providers;
            ParsedSettings parsed = parse_settings(settings, in);
            for (auto& [unit, map] : parsed.road_map) reset_road_map(map);
        }
    }
    return 0;
}
