#include "app/console.h"

#include <algorithm>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"

namespace wendlow {

namespace {
// Identifiers of the device or its user never reach the screen or the log.
bool isIdentifierItem(const std::string& item) {
    return item == "deviceId" || item == "advertisingId" || item == "vendorId";
}
}  // namespace

Console::Console(App& app) : app_(app) {
    const auto& screen = app.rt.display().screen();
    // A negative origin means the visible area reaches past the content on both sides: content
    // height 480 with origin -20 gives 520.
    console_height = screen.contentHeight() - 2 * screen.screenOriginY();
}

Console::~Console() {
    stop();
}

void Console::start(const ConsoleOptions& options) {
    if (options.height) console_height = *options.height;
    if (options.font_color) font_color = *options.font_color;
    if (options.font_size) font_size = *options.font_size;
    if (options.terminal) terminal = *options.terminal;
    // Must come before the group is made, since stop() removes the current group and clears
    // enabled.
    stop();
    group = app_.rt.display().newGroup();
    group->name = "console";
    lines.clear();
    enabled = true;
}

void Console::stop() {
    // Can be called repeatedly, as start() and the destructor do: without a group there is nothing
    // to remove.
    enabled = false;
    lines.clear();
    if (group) group->removeSelf();
    group.reset();
}

void Console::print(const std::string& text, std::optional<engine::Color> colour) {
    if (!enabled || !group) return;
    if (terminal) app_.rt.log().print("> (" + std::to_string(app_.nowSeconds()) + "): " + text);

    auto& display = app_.rt.display();
    const auto& screen = display.screen();
    const double left = screen.screenOriginX();
    const double top = screen.screenOriginY();
    const double visibleWidth = screen.contentWidth() - 2 * left;
    const double visibleBottom = screen.contentHeight() - top;

    double y = top;
    if (!lines.empty()) y = lines.back()->y + lines.back()->height();
    auto line =
        display.newText("> " + text, left, y, engine::FontSpec::bold(), font_size, group.get(), visibleWidth);
    line->anchorX = 0;
    line->anchorY = 0;
    line->fill = colour.value_or(font_color);
    lines.push_back(line);

    // Fill from the bottom up: the newest line's bottom sits on the visible bottom edge.
    group->toFront();
    // With the visible bottom at 480, a newest line at y 300 and 10 high puts the group at 170.
    group->y = visibleBottom - (line->y + line->height());

    const double highest = visibleBottom - console_height;
    // With console_height 200 the limit is 280, so with the group at 170 a line at y 100 goes
    // (270) and one at y 110 stays (280).
    auto scrolledOff = [&](const std::shared_ptr<engine::Text>& l) { return group->y + l->y < highest; };
    // Lines leave the display first, because erasing them from the vector drops just the console's
    // pointers.
    for (auto& l : lines)
        if (scrolledOff(l)) l->removeSelf();
    std::erase_if(lines, scrolledOff);
}

void Console::info() {
    if (!enabled) return;
    const auto& system = app_.rt.system();
    print("-- SYS INFO ---------------------------------------------");
    for (const std::string& item : engine::SystemInfo::consoleItems()) {
        std::string value = isIdentifierItem(item) ? "(hidden)" : engine::toText(system.get(item));
        print(item + ": " + value);
    }
    print("---------------------------------------------------------");
}

}  // namespace wendlow
