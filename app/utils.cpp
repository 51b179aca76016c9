/*
 * Helpers around the App: image suffix and screen positions, debug dumps, colour and time
 * conversion, a network probe and resets of the characters' clothes. They work on the App's
 * settings, runtime and tables, which must exist before the calls that use them. The two resets
 * rewrite app.character_data, and show_loading keeps one text object between calls.
 */
#include "app/utils.h"

#include <cmath>

#include "app/app.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/net/http.h"
#include "engine/net/http_response.h"

namespace wendlow {

SuffixInfo Utils::getSuffix() const {
    // Rounding to ten decimals keeps floating-point noise from deciding the suffix:
    // 1.74999999999999 becomes 1.75 and gets "-hd".
    double scale = std::round(app_.rt.display().screen().pixelsPerUnit() * 1e10) / 1e10;
    if (scale < 1.75) return {"", 1, scale};
    return {"-hd", 0.5, scale};
}

double Utils::calcY(double y) const {
    double r = y + app_.rt.display().screen().screenOriginY();
    // The 50 applies only when ads_offset is missing; buildSettings writes 0. With an origin of
    // -40, y = 10 gives -30, or 20 with the fallback.
    if (engine::isTrue(app_.tamiro_settings, "showAds") ||
        engine::getString(app_.tamiro_settings, "targetPlatform") == "windows") {
        r += engine::getNumber(app_.tamiro_settings, "ads_offset", 50);
    }
    return r;
}

double Utils::calcYBottom(double y) const {
    return y - app_.rt.display().screen().screenOriginY();
}

namespace {

// A debug dump needs no more; deeper records print as "{...}" so the recursion stays bounded.
constexpr int kPrintDepth = 16;

// Array elements are numbered from 1, so {"a": [5]} prints "[a] => {", then an indented "[1] =>
// 5", then "}".
void printLevel(engine::Log& log, const engine::Value& v, const std::string& indent, int depth) {
    if (!v.is_object() && !v.is_array()) {
        log.print(indent + engine::toText(v));
        return;
    }
    auto printElement = [&](const std::string& key, const engine::Value& element) {
        if (!element.is_object() && !element.is_array()) {
            log.print(indent + "[" + key + "] => " + engine::toText(element));
        } else if (depth >= kPrintDepth) {
            log.print(indent + "[" + key + "] => {...}");
        } else {
            log.print(indent + "[" + key + "] => {");
            printLevel(log, element, indent + "    ", depth + 1);
            log.print(indent + "}");
        }
    };
    if (v.is_object()) {
        for (const auto& [key, element] : v.items()) printElement(key, element);
    } else {
        for (size_t i = 0; i < v.size(); ++i) printElement(std::to_string(i + 1), v[i]);
    }
}

}  // namespace

void Utils::print_r(const engine::Value& v, const std::string& prefix) const {
    if (!app_.debug()) return;
    // A nested record is indented four blanks further than its parent, with or without a prefix.
    printLevel(app_.rt.log(), v, prefix.empty() ? "" : prefix + "    ", 1);
}

std::array<double, 4> Utils::rgb2float(const engine::Value& colour) {
    // Missing or non-numeric components stay 1: [255, 0, 51] gives 1, 0, 0.2, 1. Values above 255
    // are not clamped.
    std::array<double, 4> out{1, 1, 1, 1};
    if (!colour.is_array()) return out;
    for (size_t i = 0; i < 4 && i < colour.size(); ++i)
        if (colour[i].is_number()) out[i] = colour[i].get<double>() / 255.0;
    return out;
}

std::string Utils::get_sfx_suffix() const {
    return engine::getString(app_.tamiro_settings, "targetPlatform") == "itunes" ? ".caf" : ".ogg";
}

std::string Utils::formatTime(long long seconds) {
    // Hours are neither padded nor wrapped: 3725 gives 1:02:05 and 360000 gives 100:00:00.
    long long h = seconds / 3600;
    long long m = (seconds % 3600) / 60;
    long long s = seconds % 60;
    auto two = [](long long n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(h) + ":" + two(m) + ":" + two(s);
}

void Utils::testNetworkConnection(std::function<void(bool)> done) const {
    const std::string url = app_.serviceScheme() + app_.config.remoteConfigHost + "/";
    // The request belongs to the App's scope, and the callback captures only done, so it does not
    // depend on this object.
    engine::HttpOptions options{.scope = app_.scope};
    options.timeoutMs = 5000;
    app_.rt.http().request(
        url, "HEAD",
        [done = std::move(done)](const engine::HttpResponse& r) {
            if (done) done(!r.isError);
        },
        options);
}

void Utils::reset_character_data() {
    app_.character_data = engine::Value::array();
    for (int i = 0; i < 5; ++i)
        app_.character_data->push_back(
            {{"dress", engine::Value::object()}, {"outside_dress", engine::Value::object()}});
}

void Utils::reset_character_dress() {
    // The loop below indexes records 0 to 4 for ids 1 to 5, so the array must hold exactly five.
    if (!app_.character_data->is_array() || app_.character_data->size() != 5) reset_character_data();
    std::optional<int> outsideBaby;
    for (const Place& place : app_.hub.states_array)
        if (place.game_id == 7) outsideBaby = place.baby_id;
    const auto& selected = app_.hub.selected_baby_id;
    // With baby 2 selected and baby 4 at the place with game_id 7, dress is emptied for 1, 3, 4
    // and 5, and outside_dress for 1, 3 and 5. After playroom_button baby 2 loses its dress too.
    // If no place has game_id 7, only the selected baby keeps outside_dress.
    for (int id = 1; id <= 5; ++id) {
        engine::Value& record = app_.character_data[static_cast<size_t>(id - 1)];
        if (app_.last_button_pressed == "playroom_button" || selected != id)
            record["dress"] = engine::Value::object();
        if (selected != id && outsideBaby != id) record["outside_dress"] = engine::Value::object();
    }
}

void Utils::show_loading(bool on) {
    // The old text goes first in both cases, so showing twice leaves one text and hiding twice
    // does nothing.
    if (loading_img_) {
        loading_img_->removeSelf();
        loading_img_.reset();
    }
    if (!on) return;
    auto& display = app_.rt.display();
    loading_img_ = display.newText("Loading...", 160, 240, engine::FontSpec{"FredokaOne-Regular"}, 22);
}

}  // namespace wendlow
