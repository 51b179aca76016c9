// The cross-promotion's list, as the service answers it and as the kept list file holds it: any text is
// read without a crash; every game read has a plain image file name for its icon; and the entries kept
// from an answer, once saved, read back as the same games.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/core/value_json.h"
#include "services/lib_crosspromo_v3.h"

namespace {

bool sameGames(const std::vector<wendlow::CrosspromoGame>& a, const std::vector<wendlow::CrosspromoGame>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].app_name != b[i].app_name || a[i].icon != b[i].icon || a[i].iconUrl != b[i].iconUrl ||
            a[i].url_store != b[i].url_store)
            return false;
    return true;
}

void checkIcons(const std::vector<wendlow::CrosspromoGame>& games) {
    for (const auto& game : games)
        if (!wendlow::isIconFileName(game.icon)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wendlow;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view suffix : {"", "-hd"}) {
        if (auto kept = readListFile(text, suffix)) checkIcons(*kept);
        auto answer = readListAnswer(text, suffix);
        if (!answer) continue;
        if (!answer->kept.is_array() || answer->kept.size() != answer->games.size()) __builtin_trap();
        checkIcons(answer->games);
        auto saved = readListFile(engine::encodeJson(answer->kept), suffix);
        if (!saved || !sameGames(*saved, answer->games)) __builtin_trap();
    }
    return 0;
}
