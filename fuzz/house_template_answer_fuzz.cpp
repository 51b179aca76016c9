// The house-ad server's template answer, as the adapter reads it before caching: any body is read without
// a crash, and a template it accepts, once saved and read back from the cache, is the same layout and
// still has a close a touch can reach.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/saved_files.h"
#include "engine/core/value_json.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_files.h"
#include "lib_ads/house/lib_ads_tamiro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wendlow::house;
    static const engine::Value creative = {{"assets", {{"a", "host/xp/a.png"}, {"close", "host/xp/c.png"}}}};
    const TemplateAnswer answer =
        readTemplateAnswer(std::string_view(reinterpret_cast<const char*>(data), size), creative);
    if (!answer.layout) return 0;
    auto& scratch = fuzz::scratch();
    if (!wendlow::saveTable(scratch.files, answer.layoutTemplate, "template.json")) return 0;
    const auto stored = wendlow::loadTable(scratch.files, "template.json");
    fuzz::check(stored.has_value());
    const auto again = readTemplate(*stored);
    fuzz::check(again.has_value() && again->kind == answer.layout->kind &&
                again->items.size() == answer.layout->items.size() &&
                again->blocks.size() == answer.layout->blocks.size() && hasUsableClose(*again, creative));
    return 0;
}
