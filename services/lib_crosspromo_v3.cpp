/*
 * Shows a button that opens a full-screen grid of other games, and keeps the list and icons behind
 * that grid up to date. The module decides whether the stored list will do or a download is due;
 * network answers only write files, and a repeating check reads them back until every icon is
 * usable or its tries run out, when the list shipped in the resources takes over. The screen draws
 * from the module's current games and grid, and the module holds the screen weakly for the check.
 * Closing the screen stops the check but not the requests, so what they store serves the next
 * opening.
 */
#include "services/lib_crosspromo_v3.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "app/analytics.h"
#include "app/app.h"
#include "app/gate.h"
#include "app/saved_files.h"
#include "app/sounds.h"
#include "engine/core/engine_events.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/signal.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/files/files.h"
#include "engine/files/image_header.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/widgets.h"
#include "services/parental_gate.h"
#include "ui/loading.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kDir = "cross_v3/";
constexpr const char* kButtonImage = "cross_v3/more_tamiro_games.png";
constexpr const char* kDownloadSuffix = ".download";
const engine::FontSpec kFont{"FredokaOne-Regular.ttf"};

void debugLine(const App& app, const std::string& message) {
    if (!app.debug()) return;
    app.rt.log().print("MORE TAMIRO GAMES: (" + std::to_string(app.nowSeconds()) + "): " + message);
}

bool moreGamesOn(const App& app) {
    return engine::isTrue(app.tamiro_settings, "more_tamiro_games");
}

// The visible part of the content area (the content widened by the letterbox margins).
struct Visible {
    double left, top, right, bottom, width, height;

    // The origin is negative where the screen reaches past the content. With a content width of
    // 320 and an origin of -20, left is -20, right 340 and width 360; both sides are taken to have
    // the same margin.
    static Visible of(const engine::ScreenMetrics& screen) {
        Visible v;
        v.left = screen.screenOriginX();
        v.top = screen.screenOriginY();
        v.right = screen.contentWidth() - v.left;
        v.bottom = screen.contentHeight() - v.top;
        v.width = v.right - v.left;
        v.height = v.bottom - v.top;
        return v;
    }
};

// Within the target's box on the screen, edges included; a target without a box counts as hit.
bool is_inside(const engine::DisplayObject& target, const engine::TouchEvent& event) {
    const engine::Bounds box = target.contentBounds();
    return box.empty() || box.contains({event.x, event.y});
}

// The "q" key stands in for the back key in the simulator only.
bool isBackKey(const engine::DeviceProfile& profile, const std::string& keyName) {
    return (keyName == "back" && (profile.isAndroid() || profile.platformName == "WinPhone")) ||
           (keyName == "q" && profile.isSimulator());
}

// The URLs of the list come without a scheme; one that already names its own keeps it.
std::string withScheme(const std::string& scheme, const std::string& url) {
    const size_t colon = url.find("://");
    if (colon != std::string::npos && colon > 0 &&
        std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](unsigned char c) { return std::isalpha(c) != 0; }))
        return url;
    return scheme + url;
}

// The search goes on after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would never end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Judges only what the server says about the answer: a 2xx status, some bytes and a PNG or JPEG
// media type. The stored file itself is looked at afterwards by iconRefusal.
bool isImageAnswer(const engine::HttpResponse& response) {
    if (response.isError || response.status < 200 || response.status > 299 || response.bytes == 0)
        return false;
    const std::string type = engine::mediaTypeOf(response.headers);
    return type == "image/png" || type == "image/jpeg";
}

// Why a file may not stand as a cross-promotion icon: an image of at most an icon's size.
std::optional<std::string> iconRefusal(const std::filesystem::path& path) {
    return engine::imageFileRefusal(path, engine::kMaxIconPixels);
}

// Whether the icon is stored and usable; one an earlier version kept without the checks is not, so it is
// fetched again (the download takes its name over it).
bool iconUsable(const engine::Files& files, const std::string& icon) {
    const auto path = files.pathForFile(icon);
    return path && files.exists(icon) && !iconRefusal(*path);
}

}  // namespace

// The suffix must stay the one startQueuedIcons downloads under, or leftovers of broken-off
// transfers would not be found.
void removePartialIcons(const engine::Files& files) {
    engine::removeImageIntermediates(files, "", kDownloadSuffix);
}

bool isIconFileName(std::string_view name) {
    return engine::isImageFileName(name);
}

// Turns one list entry into a game, or gives nullopt when no usable icon name comes out of it. The
// "-hd" suffix prefers url_icon_hd, but falls back to url_icon when that field is not a string.
std::optional<CrosspromoGame> readGame(const engine::Value& entry, std::string_view suffix) {
    if (!entry.is_object()) return std::nullopt;
    std::string url = engine::getString(entry, "url_icon");
    if (suffix == "-hd" && engine::getField(entry, "url_icon_hd").is_string())
        url = engine::getString(entry, "url_icon_hd");
    // The icon's file name is what follows the last slash: "a.b/icons/ball.png" gives "ball.png".
    // An address without a slash is taken whole.
    const size_t slash = url.rfind('/');
    std::string icon = slash == std::string::npos ? url : url.substr(slash + 1);
    // The name comes from the list and becomes a file name in the documents folder, so an entry
    // that fails this check is dropped before anything is stored under it.
    if (!isIconFileName(icon)) return std::nullopt;
    CrosspromoGame game;
    game.app_name = engine::toText(engine::getField(entry, "app_name"));
    game.icon = std::move(icon);
    game.iconUrl = std::move(url);
    game.url_store = engine::getString(entry, "url_store");
    return game;
}

namespace {

std::vector<CrosspromoGame> readGames(const engine::Value& list, std::string_view suffix) {
    std::vector<CrosspromoGame> games;
    for (const engine::Value& entry : list)
        if (auto game = readGame(entry, suffix)) games.push_back(std::move(*game));
    return games;
}

}  // namespace

// nullopt means the body is not a JSON object. An object without a "games" array is still an
// answer, with a version and no games. `kept` holds the raw entries of the accepted games in the
// same order, so that they can be written to disk and read again by readGame.
std::optional<CrosspromoAnswer> readListAnswer(std::string_view body, std::string_view suffix) {
    auto answer = engine::decodeJson(body);
    if (!answer || !answer->is_object()) return std::nullopt;
    CrosspromoAnswer read;
    read.version = engine::getField(*answer, "version");
    // Entries whose icon could not be stored safely are left out.
    const engine::Value& games = engine::getField(*answer, "games");
    if (!games.is_array()) return read;
    for (const engine::Value& entry : games) {
        // The limit counts accepted entries, so refused ones use up none of it.
        if (read.games.size() == kMaxListGames) break;
        if (auto game = readGame(entry, suffix)) {
            read.kept.push_back(entry);
            read.games.push_back(std::move(*game));
        }
    }
    return read;
}

// The stored and the shipped list are bare arrays of entries, without the object and version that
// wrap the server's answer. nullopt means unreadable, which callers tell apart from an empty list.
std::optional<std::vector<CrosspromoGame>> readListFile(std::string_view text, std::string_view suffix) {
    auto list = engine::decodeJson(text);
    if (!list || !list->is_array()) return std::nullopt;
    return readGames(*list, suffix);
}

// Portrait gets 4 columns, landscape and square 6. For 320 by 480 with no insets: icons are (320 -
// 60 - 20) / 4 = 60 wide and 81.25 high, the scale is 0.625, the steps are 75 and 91.25, and the
// first centre is at (47.5, 105.625). The last centre is then at 272.5, leaving 17.5 free on both
// sides.
CrosspromoGrid CrosspromoGrid::compute(double visibleWidth, double visibleHeight, double safeWidth) {
    CrosspromoGrid g;
    g.columns = visibleHeight > visibleWidth ? 4 : 6;
    // A narrower safe width is centred: 400 usable out of 480 visible gives a margin of 40 on each
    // side, even if the two insets differ.
    const double usable = std::min(safeWidth, visibleWidth);
    g.margin = (visibleWidth - usable) / 2;
    g.iconWidth = (usable - g.columns * 15 - 20) / g.columns;
    g.iconHeight = g.iconWidth * 130 / 96;
    // Icons shrink to fit their column but never grow past 96 by 130; a wider column only adds
    // space around them.
    g.iconScale = std::min(1.0, g.iconWidth / 96);
    g.columnStep = g.iconWidth + 15;
    g.rowStep = g.iconHeight + 10;
    g.firstX = g.columnStep / 2 + 10 + g.margin;
    // The 60 leaves room above the first row for the heading, which sits at y 40 in the scroll
    // view.
    g.firstY = g.rowStep / 2 + 60;
    return g;
}

// --- the button

CrosspromoButton::CrosspromoButton(App& app) : Object(app) {
    // A button destroyed in mid-press would keep the touch focus, since the normal release happens
    // at a later touch phase or at the end of the press animation. The focus is given back only if
    // the button's image still holds it, so another object's focus is left alone.
    on_destroy = [](Object& object) {
        auto& self = static_cast<CrosspromoButton&>(object);
        debugLine(self.app(), "Destroying crosspromo button");
        if (!self.enabled || self.isFocus_) {
            if (auto image = self.item("button"); image && self.app().rt.touch().focusOf() == image)
                self.app().rt.touch().releaseFocus();
        }
    };
}

void CrosspromoButton::create() {
    App& a = app();
    debugLine(a, "Creating crosspromo button");
    auto& display = a.rt.display();
    auto image = display.newImageRect(kButtonImage, kWidth, kHeight, &group());
    a.rt.touch().addListener(
        image, [this](engine::TouchEvent& event) { return touch(event); }, scope());
    items["button"] = image;

    // The distance to the right edge is 5 in portrait and 10 otherwise. Vertically the group sits
    // 12 lower than half the button's height above the bottom edge.
    const Visible visible = Visible::of(display.screen());
    group().x = visible.right - (kWidth / 2 + (visible.height <= visible.width ? 10 : 5));
    group().y = visible.bottom - (kHeight / 2 - 12);
    enabled = true;
    // The button is built even when the setting is off, so that a later remote_config_event can
    // bring it up without creating anything.
    group().isVisible = moreGamesOn(a);

    a.rt.events().addEventListener(
        "remote_config_event",
        [this](const engine::Value&) {
            remote_config_event();
            return false;
        },
        scope());
}

// Acts only when the setting and the visibility differ, so a repeated event does not replay the
// animation. Appearing takes 150 + 70 + 60 = 280 ms, through the scales 1.1 and 0.9 to 1.
void CrosspromoButton::remote_config_event() {
    App& a = app();
    engine::Group& g = group();
    const bool on = moreGamesOn(a);
    if (on && !g.isVisible) {
        cancel_transition();
        g.isVisible = true;
        g.xScale = g.yScale = 0.01;
        ui_effects::BounceOptions pop{.scope = scope()};
        pop.name = "transition";
        pop.times = {150, 70, 60};
        pop.scales = {1.1, 0.9, 1};
        ui_effects::bounce(a, view(), pop);
    } else if (!on && g.isVisible) {
        cancel_transition();
        engine::TweenOptions shrink{.scope = scope()};
        shrink.time = 150;
        // Hidden only once the shrinking is over, as an invisible group would show none of it.
        shrink.onComplete = [this](const engine::ObjectPtr&) { group().isVisible = false; };
        transition() = a.rt.tweens().to(view(), {.xScale = 0.01, .yScale = 0.01}, shrink);
    }
}

// The focus taken at Began is given back when the touch ends outside the button, at the end of the
// press animation, or on destruction. Every path returns true, so the touch counts as handled even
// while the button is disabled.
bool CrosspromoButton::touch(const engine::TouchEvent& event) {
    if (!enabled) return true;
    App& a = app();
    auto image = item("button");
    if (!image) return true;
    auto& touches = a.rt.touch();
    switch (event.phase) {
        case engine::TouchPhase::Began:
            touches.setFocus(image, event.id);
            isFocus_ = true;
            break;
        case engine::TouchPhase::Moved:
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            isFocus_ = false;
            if (!is_inside(*image, event)) {
                touches.releaseFocus(event.id);
                break;
            }
            // Stays false for the 400 ms of the press animation, so a second tap in that time
            // cannot open a second screen.
            enabled = false;
            if (a.sounds) a.sounds->play_sound("button_sound");
            ui_effects::BounceOptions press{.scope = scope()};
            press.name = "transition";
            press.times = {100, 90, 80, 70, 60};
            press.scales_x = {1.1, 0.91, 1.08, 0.93, 1};
            press.scales_y = {0.9, 1.09, 0.92, 1.07, 1};
            // The id is copied because the event is only a reference and the callback runs after
            // this call has returned.
            const int id = event.id;
            press.callback = [this, id] {
                App& app = this->app();
                // Opens a screen only when the module is loaded and has none up; new_crosspromo
                // itself does not check for an existing one. It may also refuse, and the button is
                // then simply enabled again.
                if (app.crosspromo && !app.crosspromo->crosspromo_obj()) app.crosspromo->new_crosspromo();
                app.rt.touch().releaseFocus(id);
                enabled = true;
            };
            ui_effects::bounce(a, image, press);
            break;
        }
    }
    return true;
}

// --- the screen

std::shared_ptr<engine::ScrollView> CrosspromoScreen::scrollView() const {
    // The cast relies on create() storing nothing but the scroll view under this name. nullptr
    // means the screen is not built yet or already taken down, and callers then skip their
    // drawing.
    auto it = groups.find("crosspromo_group");
    if (it == groups.end() || !it->second || it->second->isRemoved()) return nullptr;
    return std::static_pointer_cast<engine::ScrollView>(it->second);
}

void CrosspromoScreen::create() {
    App& a = app();
    debugLine(a, "Creating crosspromo");
    engine::Display& display = a.rt.display();
    const Visible visible = Visible::of(display.screen());
    const CrosspromoGrid& grid = module_.grid();
    // Matched by the close() in the on_destroy handler that new_crosspromo installs. That handler
    // must be set before create() runs, or the keys would stay blocked after the screen is gone.
    a.KEY_EVENT_BLOCKED.open();
    a.rt.keys().add(
        [this](const engine::KeyEvent& event) {
            return key(std::string(event.keyName), std::string(event.phase));
        },
        scope());
    // Above the whole display, outside any scene's view.
    display.stage().insert(view());

    // The order of adding is the stacking order: the header in `front` covers the icons that
    // scroll in `middle`.
    auto back = add_layer("back");
    auto middle = add_layer("middle");
    auto front = add_layer("front");

    const double centreX = display.screen().contentWidth() / 2;
    const double centreY = display.screen().contentHeight() / 2;
    auto bg = display.newRect(centreX, centreY, visible.width, visible.height, back.get());
    bg->imageFill = engine::ImageFill{display.resolveImage(std::string(kDir) + "pattern.png"), 128, 128};
    // Nothing under the screen can be reached.
    listen(bg, [](const engine::TouchEvent&) { return true; });
    items["bg"] = bg;

    auto topBg = display.newImageRect(std::string(kDir) + "white_bg.png", visible.width, 53, front.get());
    topBg->anchorY = 0;
    topBg->x = centreX;
    topBg->y = visible.top;
    items["top_bg"] = topBg;

    auto logo = display.newImageRect(std::string(kDir) + "tamiro.png", 70, 40, front.get());
    logo->anchorX = 0;
    logo->anchorY = 0;
    logo->x = visible.left + 16 + grid.margin;
    logo->y = visible.top;
    items["top_img"] = logo;

    auto close = display.newImageRect(std::string(kDir) + "close_button.png", 38, 38, front.get());
    close->anchorX = 1;
    close->x = visible.right - 10;
    close->y = visible.top + 23.5;
    a.rt.touch().addListener(
        close, [this](engine::TouchEvent& event) { return on_close_touch(event); }, scope());
    items["top_close"] = close;

    engine::ScrollViewOptions options;
    options.id = "icons_menu";
    options.x = centreX;
    // Moving the centre down by 24 and taking 48 off the height keeps the bottom edge on the
    // screen's and puts the top edge 48 below it. With a visible height of 480 the view runs from
    // 48 to 480, so the 53 high header overlaps its first 5 units.
    options.y = centreY + 24;
    options.width = visible.width;
    options.height = visible.height - 48;
    options.scrollWidth = visible.width;
    options.scrollHeight = visible.height;
    options.horizontalScrollDisabled = true;
    options.hideBackground = true;
    options.hideScrollBar = true;
    options.isBounceEnabled = false;
    auto scroll = a.rt.widgets().newScrollView(options, middle.get());
    groups["crosspromo_group"] = scroll;

    auto console = display.newImageRect(std::string(kDir) + "console_icon.png", 30, 28);
    console->x = grid.firstX - grid.columnStep / 2 + 23;
    console->y = 40;
    scroll->insert(console);
    items["console_icon"] = console;
    auto more = display.newText("Download more games!", console->x + 20, 40, kFont, 13);
    more->anchorX = 0;
    scroll->insert(more);
    items["download_more"] = more;

    // Needs the scroll view stored above: both the loading dots and the icon cells are placed in
    // it, and without it neither is made.
    generate();

    group().alpha = 0.01;
    group().isHitTestable = true;
    engine::TweenOptions fade{.scope = scope()};
    fade.time = kFadeMs;
    fade.easing = "inSine";
    // The touch handlers of the icons and the close button do nothing while `enabled` is false; it
    // is set when the fade-in is complete.
    fade.onComplete = [this](const engine::ObjectPtr&) { enabled = true; };
    transition() = a.rt.tweens().to(view(), {.alpha = 1}, std::move(fade));
}

// When the stored list is usable, the refresh fills the current games at once and the second call
// draws them. Otherwise the games are empty here, the dots stay, and check_download draws later.
// shared_from_this() requires that a shared_ptr already owns the screen, as new_crosspromo sees
// to.
void CrosspromoScreen::generate() {
    module_.refresh_games_list(std::static_pointer_cast<CrosspromoScreen>(shared_from_this()));
    create_cross_slider(engine::BaseDir::Documents);
}

// Draws the module's current games, with the icons taken from `dir`. Cells already drawn are not
// removed, so a screen should be filled once: either straight from generate() or later by the
// check, not by both.
void CrosspromoScreen::create_cross_slider(engine::BaseDir dir) {
    App& a = app();
    auto scroll = scrollView();
    if (!scroll || isDestroyed()) {
        debugLine(a, "exiting - group missing");
        return;
    }
    const bool shipped = dir == engine::BaseDir::Resource;
    if (shipped) debugLine(a, "using resource images from local cross dir");
    const std::vector<CrosspromoGame>& games = module_.current_games();
    debugLine(a, "#games:" + std::to_string(games.size()));

    engine::Display& display = a.rt.display();
    engine::Files& files = a.rt.files();
    const CrosspromoGrid& grid = module_.grid();
    if (!games.empty()) {
        debugLine(a, "create_cross_slider");
        destroy_item("loading_image");
        double x = grid.firstX, y = grid.firstY;
        for (size_t i = 0; i < games.size(); ++i) {
            const CrosspromoGame& game = games[i];
            // Cells count from 1, and touch() gets the same number and looks up games[index - 1].
            // Names, images and badges all depend on this numbering.
            const std::string name = "icon_" + std::to_string(i + 1);
            auto cell = display.newGroup();
            cell->x = x;
            cell->y = y;
            // The contents of a cell are laid out at 96 by 130 and scaled as one. At a scale of
            // 0.625 the image shows at 60 by 81.25, and the badge, set at 0.45 of the width and
            // height from the centre, keeps its place in the corner.
            cell->xScale = cell->yScale = grid.iconScale;
            scroll->insert(cell);
            groups[name] = cell;
            const size_t index = i + 1;
            a.rt.touch().addListener(
                cell, [this, name, index](engine::TouchEvent& event) { return touch(name, index, event); },
                scope());

            // A missing image leaves the cell with its badge, which still answers a tap.
            const std::string file = shipped ? std::string(kDir) + game.icon : game.icon;
            const auto downloaded = files.pathForFile(file);
            if (files.exists(file, dir) && (shipped || downloaded)) {
                const std::string source = shipped ? display.resolveImage(file) : downloaded->string();
                auto image = std::make_shared<engine::ImageRect>(source, source, 96, 130);
                cell->insert(image);
                items[name] = image;
            }
            auto badge = display.newImageRect(std::string(kDir) + "download_button.png", 30, 30, cell.get());
            badge->x = 43.2;
            badge->y = -58.5;
            items["icon_download_" + std::to_string(i + 1)] = badge;

            // With 4 columns, the cells 1 to 4 fill a row; after the fourth, x goes back to the
            // first column and y moves down one rowStep.
            if ((i + 1) % static_cast<size_t>(grid.columns) == 0) {
                x = grid.firstX;
                y += grid.rowStep;
            } else {
                x += grid.columnStep;
            }
        }
    }
    // Measured after the cells are in, because the height comes from the content itself. It also
    // runs with no games, when the heading and any loading dots are all there is.
    const double scrollHeight = scroll->content()->contentBox().height() + 35;
    scroll->setScrollHeight(scrollHeight);
    scroll->setIsLocked(scrollHeight < Visible::of(display.screen()).height, engine::ScrollLock::Vertical);
}

bool CrosspromoScreen::touch(const std::string& group, size_t index, const engine::TouchEvent& event) {
    if (!enabled) return true;
    auto it = groups.find(group);
    if (it == groups.end()) return true;
    std::shared_ptr<engine::Group> cell = it->second;
    if (event.phase == engine::TouchPhase::Moved) {
        // More than 10 units of vertical movement hands the touch to the scroll view, so a drag
        // that starts on an icon scrolls the list instead of opening a store.
        if (std::abs(event.y - event.yStart) > 10)
            if (auto scroll = scrollView()) scroll->takeFocus(event);
        return true;
    }
    if (event.phase != engine::TouchPhase::Ended || game_selected) return true;

    // One flag for all cells: until the 260 ms tap animation ends, a tap on any other icon is
    // ignored, so one store opens at a time.
    game_selected = true;
    App& a = app();
    if (a.sounds) a.sounds->play_sound("button_sound");
    const std::vector<CrosspromoGame>& games = module_.current_games();
    // Copied now, as the module may clear or replace its list before the animation ends. An index
    // outside the list gives an empty game, for which openStore opens nothing.
    CrosspromoGame game = index >= 1 && index <= games.size() ? games[index - 1] : CrosspromoGame{};
    const double s = module_.grid().iconScale;
    ui_effects::BounceOptions tap{.scope = scope()};
    tap.times = {80, 100, 80};
    // Multiplied by the grid scale so that the cell ends at its own size: with 0.625 it goes
    // through 0.5625 and 0.65625 back to 0.625.
    tap.scales = {0.9 * s, 1.05 * s, s};
    tap.callback = [this, game] {
        openStore(game.app_name, game.url_store);
        game_selected = false;
    };
    ui_effects::bounce(a, cell, tap);
    return true;
}

void CrosspromoScreen::openStore(const std::string& app_name, const std::string& url_store) {
    App& a = app();
    // Logged before the address is checked and before any gate, so the event counts taps, not
    // stores opened.
    if (a.analytics) a.analytics->logEvent("crosspromo_v3", {{"app_name", app_name}});
    if (url_store.empty()) return;
    const std::string url = withScheme("https://", url_store);
    // The gate may answer after this screen has closed, so the callback holds the App and the
    // address and not the screen.
    App* app_ptr = &a;
    auto open = [app_ptr, url] { app_ptr->rt.urls().openUrl(url); };
    if (!engine::isTrue(a.tamiro_settings, "parental_gate")) {
        open();
        return;
    }
    if (!a.parental_gate) a.parental_gate = std::make_shared<ParentalGate>(a);
    GateOptions gate;
    gate.success_callback = open;
    a.parental_gate->show_dialog(std::move(gate));
}

// Works like the button's touch, but notes the touch id in focusId_, where 0 means none held.
// After a press inside, the focus is kept through the animation and the fade, and is released by
// close() or on destruction.
bool CrosspromoScreen::on_close_touch(const engine::TouchEvent& event) {
    if (!enabled) return true;
    auto button = item("top_close");
    if (!button) return true;
    engine::TouchSystem& touches = app().rt.touch();
    switch (event.phase) {
        case engine::TouchPhase::Began:
            touches.setFocus(button, event.id);
            focusId_ = event.id;
            break;
        case engine::TouchPhase::Moved:
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            if (!is_inside(*button, event)) {
                touches.releaseFocus(event.id);
                focusId_ = 0;
                break;
            }
            // Not set again until the closing fade is over, so further taps on the button or the
            // icons are ignored meanwhile.
            enabled = false;
            App& a = app();
            if (a.sounds) a.sounds->play_sound("button_sound");
            ui_effects::BounceOptions press{.scope = scope()};
            press.name = "transition";
            press.times = {100, 280.0 / 3, 260.0 / 3, 80, 200.0 / 3};
            press.scales_x = {1.1025, 0.9142857, 1.0815, 0.9333333, 1};
            press.scales_y = {0.9047619, 1.092, 0.9238095, 1.071, 1};
            press.callback = [this] { close(); };
            ui_effects::bounce(a, button, press);
            break;
        }
    }
    return true;
}

bool CrosspromoScreen::key(const std::string& keyName, const std::string& phase) {
    debugLine(app(), "key pressed - phase: " + phase + ", keyName: " + keyName);
    // Other keys are passed on with false. Each phase of the back key is reported as handled, but
    // only "down" closes the screen.
    if (!isBackKey(app().rt.system().profile(), keyName)) return false;
    if (phase == "down") {
        enabled = false;
        close();
    }
    return true;
}

void CrosspromoScreen::close() {
    // The back key can arrive while the close button's animation is running, and both lead here;
    // the flag lets only the first start the fade.
    if (closing_ || isDestroyed()) return;
    closing_ = true;
    // Stops a fade-in still under way, which would otherwise work against this fade and enable the
    // screen again when it ended.
    cancel_transition();
    engine::TweenOptions fade{.scope = scope()};
    fade.time = kFadeMs;
    fade.easing = "inSine";
    fade.onComplete = [this](const engine::ObjectPtr&) {
        // The order matters. The focus goes first, then `enabled` tells the on_destroy handler
        // that no release is left to do. destroy() comes last because the module drops its
        // reference in it, so no member may be touched afterwards.
        releaseFocus();
        enabled = true;
        destroy();
    };
    transition() = app().rt.tweens().to(view(), {.alpha = 0}, std::move(fade));
}

void CrosspromoScreen::releaseFocus() {
    if (focusId_ == 0) return;
    auto button = item("top_close");
    engine::TouchSystem& touches = app().rt.touch();
    // Releases only if the close button still holds this very touch. Setting the id to 0 makes a
    // second call harmless.
    if (button && touches.focusOf(focusId_) == button) touches.releaseFocus(focusId_);
    focusId_ = 0;
}

// --- the module

LibCrosspromo::LibCrosspromo(App& app) : app_(app), scope_(app.rt.scopes()) {
    init();
}

// The timer and the requests still out end with scope_.
LibCrosspromo::~LibCrosspromo() {
    destroy();
}

void LibCrosspromo::debug(const std::string& message) const {
    debugLine(app_, message);
}

void LibCrosspromo::init() {
    const engine::ScreenMetrics& screen = app_.rt.display().screen();
    const Visible visible = Visible::of(screen);
    const engine::SafeArea& unsafe = screen.safeArea();
    // The grid is set here and only read afterwards. The usable width is the visible width less
    // the left and right insets.
    grid_ =
        CrosspromoGrid::compute(visible.width, visible.height, visible.width - unsafe.left - unsafe.right);
    // Must be set before the refresh, which reads the stored list and picks each icon's address
    // and name by this suffix.
    suffix_ = app_.suffix;
    refresh_games_list(nullptr);
}

std::shared_ptr<CrosspromoButton> LibCrosspromo::new_crosspromo_button() {
    auto button = std::make_shared<CrosspromoButton>(app_);
    button->create();
    return button;
}

// Returns nullptr when refused, so the caller must check. A screen already up is not looked for
// here: that is up to the caller, as the button does it.
std::shared_ptr<CrosspromoScreen> LibCrosspromo::new_crosspromo() {
    // A gate that is up stays the topmost modal: a press that started before it opened is dropped.
    if (app_.parental_gate && app_.parental_gate->is_open()) {
        debug("Not opening over the parental gate");
        return nullptr;
    }
    auto screen = std::make_shared<CrosspromoScreen>(app_, *this);
    // The module destroys its screen before it goes, so the screen's teardown may reach it.
    screen->on_destroy = [this](Object& object) {
        auto& self = static_cast<CrosspromoScreen&>(object);
        App& a = self.app();
        debugLine(a, "Destroying crosspromo");
        // Compared first, so that a screen destroyed late does not clear the reference to a newer
        // one.
        if (crosspromo_obj_.get() == &self) crosspromo_obj_.reset();
        stopCheck();
        a.KEY_EVENT_BLOCKED.close();
        if (!self.enabled) self.releaseFocus();
    };
    crosspromo_obj_ = screen;
    screen->create();
    return screen;
}

void LibCrosspromo::destroy() {
    // The local copy keeps the screen alive during its own destroy(), as the on_destroy handler
    // resets crosspromo_obj_ on the way.
    if (auto screen = crosspromo_obj_) screen->destroy();
    crosspromo_obj_.reset();
    stopCheck();
}

bool LibCrosspromo::checkRunning() const {
    return app_.rt.timers().isPending(downloadCheckTimer_);
}

// A targetPlatform of "play" gives "cross_v3/crosspromo_v3_play.json".
std::string LibCrosspromo::fallbackListName() const {
    return std::string(kDir) + "crosspromo_v3_" + engine::toText(app_.setting("targetPlatform")) + ".json";
}

// Ends in one of two ways: the current games are filled from the stored list, or they are left
// empty and a download with its check is started. The icons are looked at only when the list is
// young enough or the refreshes are used up.
void LibCrosspromo::refresh_games_list(const std::shared_ptr<CrosspromoScreen>& screen) {
    current_games_.clear();
    if (!app_.rt.files().exists(kListFile)) {
        debug("Load from web because file doesnt exist");
        askForDownload(0, screen);
        return;
    }
    debug("New version?");
    // A version file that cannot tell the list's age counts as old.
    const auto version = loadTable(app_.rt.files(), kVersionFile);
    const auto lastUpdate =
        version ? engine::toNumber(engine::getField(*version, "last_update")) : std::nullopt;
    const bool weekOld = !lastUpdate || *lastUpdate + kWeekSeconds <= static_cast<double>(app_.nowSeconds());
    // A failed request leaves last_update as it was, so the list would count as old at each
    // opening. The counter limits how often that leads to a request; after that the stored list is
    // used despite its age.
    if (weekOld && refresh_count_ < kMaxRefreshes) {
        debug("Refresh datafile after 1 week: " + std::to_string(refresh_count_));
        ++refresh_count_;
        askForDownload(1, screen);
        return;
    }
    if (icons_downloaded()) {
        debug("Load existing datafile");
        current_games_ = stored_games().value_or(std::vector<CrosspromoGame>{});
        return;
    }
    debug("Download from web because we are missing some images");
    askForDownload(0, screen);
}

// Mode 0 is for a missing list or missing icons, mode 1 for an old but present list. In mode 1 the
// first check already succeeds if the stored icons are complete, so the old list is shown even
// when the server does not answer.
void LibCrosspromo::askForDownload(int mode, const std::shared_ptr<CrosspromoScreen>& screen) {
    // The stored version must not claim a list that is not fully there, so the request goes out
    // with version 0.
    if (mode == 0) writeVersion(0);
    request_games_list();
    if (screen && !screen->item("loading_image")) {
        if (auto scroll = screen->scrollView()) {
            auto dots = new_loading_dots(app_);
            // Centres the dots over the columns: with 4 columns, a first centre of 47.5 and a step
            // of 75, x is 47.5 + 75 * 1.5 = 160, the middle of a 320 wide screen.
            dots->group().x = grid_.firstX + grid_.columnStep * (grid_.columns / 2.0 - 0.5);
            dots->group().y = grid_.firstY;
            scroll->insert(dots->view());
            screen->items["loading_image"] = dots;
        }
    }
    currentCheck_ = 0;
    // Ends an earlier check, so only one timer runs. It also clears checkScreen_, so the new
    // screen has to be set after it.
    stopCheck();
    checkScreen_ = screen;
    downloadCheckTimer_ = app_.rt.timers().performWithDelay(
        kCheckEveryMs, [this](const engine::TimerEvent&) { check_download(); }, checkRetries, scope_);
    debug("askForDownload " + std::to_string(mode));
}

void LibCrosspromo::request_games_list() {
    const engine::Value version = load_local_version();
    const std::string url = app_.serviceScheme() + app_.config.crossPromoHost + kPath + "?" +
                            engine::buildQuery({{"store", engine::toText(app_.setting("targetPlatform"))},
                                                {"app", engine::toText(app_.setting("more_games_app_id"))},
                                                {"version", engine::toText(version)}});
    engine::HttpOptions options{.scope = scope_};
    app_.rt.http().request(
        url, "GET", [this, url](const engine::HttpResponse& response) { on_list_response(url, response); },
        std::move(options));
}

// Without a stored version it writes and returns 0. That write also renews last_update, as each
// writeVersion does, so the age of the list counts from now.
engine::Value LibCrosspromo::load_local_version() {
    if (auto table = loadTable(app_.rt.files(), kVersionFile)) {
        const engine::Value& version = engine::getField(*table, "version");
        if (!version.is_null()) return version;
    }
    writeVersion(0);
    return 0;
}

void LibCrosspromo::writeVersion(const engine::Value& version) {
    engine::Value record = {{"last_update", app_.nowSeconds()}};
    // A null version is left out of the record; the next load_local_version then finds none and
    // falls back to 0.
    if (!version.is_null()) record["version"] = version;
    saveTable(app_.rt.files(), record, kVersionFile);
}

void LibCrosspromo::on_list_response(const std::string& url, const engine::HttpResponse& response) {
    // Nothing is retried or reported on failure: the running check uses up its tries and then
    // turns to the stored or the shipped list.
    if (response.isError) return;
    debug("Success: " + url);
    auto answer = readListAnswer(response.body, suffix_);
    if (!answer) return;
    // Written even when the answer has no games, so that a list without news counts as fresh
    // again.
    writeVersion(answer->version);
    // A list left empty changes nothing.
    if (!answer->games.empty()) save_games_list(*answer);
}

void LibCrosspromo::save_games_list(const CrosspromoAnswer& answer) {
    engine::Files& files = app_.rt.files();
    // The list goes to disk before its icons. Until the last of them is in, icons_downloaded()
    // says false, so the check does not show a half-filled grid.
    files.write(kListFile, engine::encodeJson(answer.kept));
    for (const CrosspromoGame& game : answer.games)
        if (!iconUsable(files, game.icon)) download_icon(game);
}

void LibCrosspromo::download_icon(const CrosspromoGame& game) {
    // The set holds the names both waiting and downloading. Two entries with the same icon name
    // would otherwise write to the same partial file at once.
    if (!iconsInFlight_.insert(game.icon).second) return;
    iconQueue_.push_back(game);
    startQueuedIcons();
}

void LibCrosspromo::startQueuedIcons() {
    while (iconsDownloading_ < kMaxIconDownloads && !iconQueue_.empty()) {
        const CrosspromoGame game = std::move(iconQueue_.front());
        iconQueue_.pop_front();
        const std::string url =
            withScheme(app_.serviceScheme(), replaceAll(game.iconUrl, "/icons/", "/new_icons/"));
        const std::string icon = game.icon;
        engine::HttpOptions options{.scope = scope_};
        // Counted before the request is made, so the number is right whenever the answer comes.
        ++iconsDownloading_;
        app_.rt.http().download(
            url, "GET",
            [this, url, icon](const engine::HttpResponse& response) {
                on_icon_response(url, icon, response);
            },
            std::move(options), icon + kDownloadSuffix);
    }
}

void LibCrosspromo::on_icon_response(const std::string& url, const std::string& icon,
                                     const engine::HttpResponse& response) {
    // Runs for failures too. The name and the slot are freed before the queue goes on, or failed
    // downloads would in time block it. A failed icon is not asked for again here, but a later
    // list can queue it anew.
    iconsInFlight_.erase(icon);
    --iconsDownloading_;
    storeIcon(url, icon, response);
    startQueuedIcons();
}

void LibCrosspromo::storeIcon(const std::string& url, const std::string& icon,
                              const engine::HttpResponse& response) {
    engine::Files& files = app_.rt.files();
    const std::string part = icon + kDownloadSuffix;
    // Only a whole image takes the icon's name: anything else would count as downloaded for good.
    if (!isImageAnswer(response)) {
        files.remove(part);
        return;
    }
    auto from = files.pathForFile(part), to = files.pathForFile(icon);
    // Checked before it takes the name: a kept icon is never fetched again, and a huge one would be
    // decoded whole every time the screen opens.
    if (from) {
        if (auto refusal = iconRefusal(*from)) {
            debug("icon refused: " + icon + ": " + *refusal);
            files.remove(part);
            return;
        }
    }
    std::error_code error;
    // Renaming replaces a file already under that name, which is how an unusable old icon gives
    // way. The error code keeps a failure from throwing; the partial file is then removed.
    if (from && to) std::filesystem::rename(*from, *to, error);
    if (!from || !to || error) {
        files.remove(part);
        return;
    }
    debug("Success: " + url);
}

std::optional<std::vector<CrosspromoGame>> LibCrosspromo::stored_games() const {
    auto text = app_.rt.files().read(kListFile);
    if (!text) return std::nullopt;
    return readListFile(*text, suffix_);
}

// Reads the list and examines its icon files anew on each call, so it sees what the downloads have
// stored since. No readable list means false, while an empty one means true, as no icon is
// missing.
bool LibCrosspromo::icons_downloaded() const {
    auto games = stored_games();
    if (!games) return false;
    return std::all_of(games->begin(), games->end(),
                       [this](const CrosspromoGame& game) { return iconUsable(app_.rt.files(), game.icon); });
}

void LibCrosspromo::check_download() {
    const bool complete = icons_downloaded();
    debug(std::string("downloaded: ") + (complete ? "true" : "false"));
    debug("checkRetries: " + std::to_string(checkRetries));
    debug("currentCheck: " + std::to_string(currentCheck_));
    ++currentCheck_;
    // The count is raised first, so the last allowed pass goes on: with checkRetries at 3,
    // incomplete passes 1 and 2 return here and pass 3 takes the shipped list.
    if (!complete && currentCheck_ < checkRetries) return;

    // Locked before stopCheck(), which clears checkScreen_. A screen that is destroyed but still
    // referenced counts as none.
    std::shared_ptr<CrosspromoScreen> screen = checkScreen_.lock();
    if (screen && screen->isDestroyed()) screen.reset();
    stopCheck();
    // The stored list wins whenever its icons are all there; the shipped one serves only otherwise.
    if (complete) {
        // With no screen there is nothing to draw, and the next one reads the stored list through
        // its own refresh.
        if (!screen) return;
        current_games_ = stored_games().value_or(std::vector<CrosspromoGame>{});
        screen->create_cross_slider(engine::BaseDir::Documents);
        return;
    }
    auto text = app_.rt.files().read(fallbackListName(), engine::BaseDir::Resource);
    // Without a shipped list the current games stay as they are and an open screen keeps its
    // loading dots.
    if (!text) return;
    current_games_ = readListFile(*text, suffix_).value_or(std::vector<CrosspromoGame>{});
    if (screen) screen->create_cross_slider(engine::BaseDir::Resource);
}

void LibCrosspromo::stopCheck() {
    // Exchanging the handle for an empty one makes checkRunning() false at once and a second stop
    // harmless.
    app_.rt.timers().cancel(std::exchange(downloadCheckTimer_, {}));
    checkScreen_.reset();
}

// Creates the module on the first call and returns the same one afterwards. The constructor
// already starts the first refresh, while app.crosspromo is still unset, so nothing reached from
// there may rely on it.
LibCrosspromo& load_crosspromo(App& app) {
    if (!app.crosspromo) app.crosspromo = std::make_shared<LibCrosspromo>(app);
    return *app.crosspromo;
}

}  // namespace wendlow
