#include "app/debug_tools.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/app.h"
#include "app/fps.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/device/memory_figures.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"

namespace wendlow {

namespace {
constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};

struct VisibleArea {
    double left, top, width, height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The origin's offset is taken off both sides, so the margins count as equal. With an origin x of
// -20 and a content width of 320 the area is 360 wide and runs from -20 to 340.
VisibleArea visibleArea(const engine::ScreenMetrics& screen) {
    const double x = screen.screenOriginX(), y = screen.screenOriginY();
    return {x, y, screen.contentWidth() - 2 * x, screen.contentHeight() - 2 * y};
}

// Fixed decimals without the locale's decimal comma.
std::string fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, decimals);
    // A number too long for the buffer becomes "0" rather than a cut-off figure. With 8 decimals,
    // 55 characters remain for the sign and whole part.
    if (ec != std::errc()) return "0";
    return std::string(buffer.data(), end);
}
}  // namespace

DebugTools::DebugTools(App& app) : app_(app), scope_(app.rt.scopes()) {}

DebugTools::~DebugTools() = default;

void DebugTools::startDebugOverlays() {
    // Only this entry point checks for a debug build; the methods it calls can be used without it.
    if (!app_.debug()) return;
    simulateAds();
    displayMemUsage();
}

void DebugTools::simulateAds(engine::TouchListener listener) {
    removeSimulateAds();
    const auto& s = app_.tamiro_settings;
    if (!engine::isTrue(s, "simulateAds") || !engine::isTrue(s, "showAds")) return;
    auto& display = app_.rt.display();
    ad = display.newImageRect(kBannerImage, 360, 50);
    ad->name = "simulated_banner";
    ad->anchorX = 0.5;
    ad->anchorY = 0;
    ad->x = 160;
    ad->y = display.screen().screenOriginY();
    if (listener) app_.rt.touch().addListener(ad, std::move(listener), scope_);
}

void DebugTools::removeSimulateAds() {
    if (ad) ad->removeSelf();
    // Dropping the reference makes a second call do nothing and shows callers that no banner is
    // up.
    ad.reset();
}

MemoryReading DebugTools::measure() {
    // Memory that is no longer referenced is already freed in this build: there is nothing to collect.
    const auto& figures = app_.rt.memory();
    // Decimal units: 52500 KB reads as 52.5 and 4000000 bytes as 4. The cast makes the second
    // division a floating-point one.
    MemoryReading r{figures.processMemoryKB() / 1000, static_cast<double>(figures.textureBytes()) / 1000000};
    // Raised before returning, so a caller that reads the highs after measure() never shows one
    // below the current figure.
    highMemoryMB = std::max(highMemoryMB, r.memoryMB);
    highTextureMB = std::max(highTextureMB, r.textureMB);
    return r;
}

void DebugTools::removeStrip() {
    if (!strip.group) return;
    // The meter outlives the strip: take its group out before the strip's subtree is removed for good.
    if (app_.fps && app_.fps->group->parent() == strip.group.get()) {
        app_.rt.display().stage().insert(app_.fps->group);
        // The meter keeps counting on the stage, so it is hidden there until displayMemUsage puts
        // it into a new strip.
        app_.fps->group->isVisible = false;
    }
    strip.group->removeSelf();
    // Clears the text pointers along with the group. The null group is what makes updateStrip and
    // a repeated removeStrip return early.
    strip = {};
}

void DebugTools::displayMemUsage(bool remove) {
    removeStrip();
    auto& frames = app_.rt.enterFrame();
    if (remove) {
        // A rebuild leaves the frame listener in place; only a call with remove takes it off here,
        // and forgetting the handle lets a later call register it anew.
        frames.remove(stripListener_);
        stripListener_ = {};
        return;
    }

    auto& display = app_.rt.display();
    const VisibleArea area = visibleArea(display.screen());
    strip.group = display.newGroup();
    strip.group->name = "memory_strip";
    strip.group->x = area.left;
    strip.group->y = area.top;
    engine::Group* parent = strip.group.get();

    auto box = display.newRect(0, 0, area.width, 26, parent);
    box->anchorX = 0;
    box->anchorY = 0;
    box->fill = engine::Color{0, 0, 0, 0.5};

    constexpr double kRow1 = 7, kRow2 = 19;
    auto text = [&](const std::string& t, double x, double y, double anchorX) {
        auto label = display.newText(t, x, y, engine::FontSpec::bold(), 8, parent);
        label->anchorX = anchorX;
        label->fill = kGreen;
        return label;
    };
    // Captions are anchored at their left and never change, so they are not kept. Figures are
    // anchored at their right, at 90 and 190, so they grow to the left and their ends stay put as
    // digits are added.
    text("MEM: ", 4, kRow1, 0);
    text("high: ", 100, kRow1, 0);
    text("TEX: ", 4, kRow2, 0);
    text("high: ", 100, kRow2, 0);
    strip.memory = text("", 90, kRow1, 1);
    strip.memoryHigh = text("", 190, kRow1, 1);
    strip.texture = text("", 90, kRow2, 1);
    strip.textureHigh = text("", 190, kRow2, 1);

    // The shared meter, not a new one. It may have been left hidden on the stage by removeStrip,
    // so visibility and position are set again after the insert.
    auto meter = PerformanceOutput::instance(app_);
    strip.group->insert(meter->group);
    meter->group->isVisible = true;
    meter->group->x = 230;
    meter->group->y = kRow1;

    // After a rebuild the earlier listener is still registered and finds the new texts through
    // this; adding another would measure twice per frame.
    if (!frames.contains(stripListener_)) {
        stripListener_ = frames.add(
            [this](const engine::FrameEvent&) {
                updateStrip();
                return false;
            },
            scope_);
    }
}

void DebugTools::updateStrip() {
    if (!strip.group) return;
    const MemoryReading r = measure();
    strip.memory->setText(fixed(r.memoryMB, 8));
    strip.memoryHigh->setText(fixed(highMemoryMB, 8));
    strip.texture->setText(fixed(r.textureMB, 8));
    strip.textureHigh->setText(fixed(highTextureMB, 8));
}

// Also raises the highs that the strip shows. The prefix is joined without a space: "menu" gives
// "menu| MEM: ...".
std::string DebugTools::memUsage(const std::string& prefix) {
    const MemoryReading r = measure();
    std::string line = prefix + "| MEM: " + fixed(r.memoryMB, 8) + " - high: " + fixed(highMemoryMB, 8) +
                       " | TEX: " + fixed(r.textureMB, 6) + " - high: " + fixed(highTextureMB, 6) + " |";
    app_.rt.log().print(line);
    return line;
}

void DebugTools::monitorMem(bool remove) {
    auto& frames = app_.rt.enterFrame();
    if (remove) {
        frames.remove(monitorListener_);
        monitorListener_ = {};
        return;
    }
    // A repeated call keeps the running listener, so there is still one log line per frame.
    if (frames.contains(monitorListener_)) return;
    monitorListener_ = frames.add(
        [this](const engine::FrameEvent&) {
            memUsage();
            return false;
        },
        scope_);
}

std::shared_ptr<engine::Group> DebugTools::grid(double step_x, double step_y) {
    // Limits each direction to 100 lines. It also ends the loops for a step of zero or less, which
    // would never pass the far edge. With a step of 20 from -20 to 340 there are 19 lines.
    constexpr int kMaxLines = 100;
    auto& display = app_.rt.display();
    const VisibleArea area = visibleArea(display.screen());
    auto group = display.newGroup();
    group->name = "grid";

    // Compares exactly, so a line is red only when it lands right on 0, the middle or the far edge
    // of the content. Starting at -20 with a step of 20 and a width of 320, the lines at 0, 160
    // and 320 are red.
    auto colourOf = [](double at, double middle, double far) {
        return (at == 0 || at == middle || at == far) ? kRed : engine::Color{1, 1, 1, 0.5};
    };
    auto label = [&](double value, double x, double y, double anchorY) {
        auto t = display.newText(engine::numberToText(value), x, y, engine::FontSpec::bold(), 6, group.get());
        t->anchorX = 0;
        t->anchorY = anchorY;
        t->fill = kRed;
    };
    const double midX = display.screen().contentWidth() / 2, farX = display.screen().contentWidth();
    const double midY = display.screen().contentHeight() / 2, farY = display.screen().contentHeight();

    for (int i = 0; i < kMaxLines; ++i) {
        const double x = area.left + i * step_x;
        if (x > area.right()) break;
        auto line = display.newLine({{0, 0}, {0, area.height}}, group.get());
        line->x = x;
        line->y = area.top;
        line->fill = colourOf(x, midX, farX);
        label(x, x + 1, area.top, 0);
    }
    for (int i = 0; i < kMaxLines; ++i) {
        const double y = area.top + i * step_y;
        if (y > area.bottom()) break;
        auto line = display.newLine({{0, 0}, {area.width, 0}}, group.get());
        line->x = area.left;
        line->y = y;
        line->fill = colourOf(y, midY, farY);
        // Anchored at its bottom one unit above the line, while the column labels hang from the
        // visible top one unit to the right of theirs.
        label(y, area.left, y - 1, 1);
    }
    return group;
}

std::shared_ptr<engine::Rect> DebugTools::screenshotButton(int mode) {
    auto& display = app_.rt.display();
    const VisibleArea area = visibleArea(display.screen());
    auto button = display.newRect(area.left, area.top, area.width, 50);
    button->name = "screenshot_button";
    button->anchorX = 0;
    button->anchorY = 0;
    button->alpha = 0.01;
    app_.rt.touch().addListener(
        button,
        [this, mode](engine::TouchEvent& event) {
            // Only the start of a touch takes a picture, so one press gives one file however long
            // it lasts.
            return event.phase == engine::TouchPhase::Began && takeScreenshot(mode);
        },
        scope_);
    return button;
}

bool DebugTools::takeScreenshot(int mode) {
    auto& files = app_.rt.files();
    // Numbers start at 1 every run; pictures of earlier runs are kept, not written over.
    auto nameOf = [](int n) { return "shots_android_" + std::to_string(n) + ".jpg"; };
    while (files.exists(nameOf(shotCounter_))) ++shotCounter_;
    const std::string name = nameOf(shotCounter_);
    auto& log = app_.rt.log();
    log.print("taking screenshot: " + name);
    // Advanced before the save is tried, so a failed attempt still uses up its number.
    ++shotCounter_;

    CaptureRequest request;
    // A mode other than 2 or 3 falls back to the whole screen.
    request.kind = mode == 2 ? CaptureKind::SceneView : mode == 3 ? CaptureKind::Stage : CaptureKind::Screen;
    if (request.kind == CaptureKind::SceneView) {
        // Without a current scene the target stays null, and the check below refuses the capture.
        if (auto* scene = app_.rt.scenes().currentScene()) request.target = scene->viewPtr();
    } else if (request.kind == CaptureKind::Stage) {
        request.target = app_.rt.display().stagePtr();
    }
    request.file = files.pathForFile(name).value_or(std::filesystem::path{});
    // The saver is called last, only once it is known to be installed and, for a scene or the
    // stage, to have a target. The screen needs none.
    if (!captureSaver_) {
        log.print("screenshot: no capture available");
    } else if (request.kind != CaptureKind::Screen && !request.target) {
        log.print("screenshot: no scene to capture");
    } else if (!captureSaver_(request)) {
        log.print("screenshot: not saved: " + name);
    }
    // Says that the press was used, not that a picture exists; failures reach only the log.
    return true;
}

}  // namespace wendlow
