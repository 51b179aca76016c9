// The house-ad server's creative and referrer answers: any body is read without a crash, and of a usable
// creative every file name the adapter would keep in its cache (the template's, each image's with or
// without the screen suffix) is a plain file name, an image's a plain image name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value_json.h"
#include "engine/files/files.h"
#include "fuzz/fuzz_check.h"
#include "lib_ads/house/creative_view.h"
#include "lib_ads/house/lib_ads_tamiro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wendlow::house;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)referrerRecorded(body);
    const CreativeAnswer answer = readCreativeAnswer(body);
    if (!answer.ok) {
        fuzz::check(answer.creative.is_null() && answer.request_id.empty() && answer.sku.empty());
        return 0;
    }
    const engine::Value& assets = engine::getField(answer.creative, "assets");
    if (!assets.is_object()) return 0;
    for (const auto& [key, value] : assets.items()) {
        if (!value.is_string()) continue;
        for (const char* suffix : {"", "-hd"}) {
            const auto name = assetFileName(withImageSuffix(value.get<std::string>(), suffix));
            if (name) fuzz::check(engine::isSafeFileName(*name) && engine::isImageFileName(*name));
        }
    }
    return 0;
}
