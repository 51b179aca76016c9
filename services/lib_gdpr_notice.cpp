#include "services/lib_gdpr_notice.h"

#include <algorithm>
#include <utility>

#include "app/ads.h"
#include "app/app.h"
#include "app/saved_files.h"
#include "engine/core/engine_events.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/files/files.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "services/privacy_page.h"

namespace wendlow {

namespace {

constexpr const char* kCloseImage = "images/gdpr_notice/cancel.png";
constexpr std::string_view kLineBreak = "\\n";  // the two characters, not a line break

// more_games_app_id; else the part of the sku after its last "." (the whole sku when that part is empty).
std::string appName(const App& app, bool& missing) {
    const engine::Value& id = app.setting("more_games_app_id");
    if (!id.is_null()) return engine::toText(id);
    const engine::Value& sku = app.setting("sku");
    if (sku.is_null()) {
        // The flag is set here but never cleared, so the caller starts it at false. The
        // placeholder name still goes out in the request.
        missing = true;
        return "no_name";
    }
    const std::string text = engine::toText(sku);
    // "com.example.cooking" gives "cooking"; "com.example." ends in a dot and is returned whole.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size()) return text;
    return text.substr(dot + 1);
}

double numberOr0(const engine::Value& answer, std::string_view key) {
    return engine::toNumber(engine::getField(answer, key)).value_or(0);
}

}  // namespace

// Each search starts just behind the last separator, and the rest is appended after the loop.
// "a--b--" split at "--" cuts "a" at 1 and "b" at 4, then adds the empty tail from 6: three
// pieces. The result therefore holds at least one piece.
std::vector<std::string> my_split(std::string_view text, std::string_view separator,
                                  std::vector<std::string> list) {
    // An empty separator is found at every position without moving on, so the loop below would not
    // end.
    if (separator.empty()) {
        list.emplace_back(text);
        return list;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        list.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    list.emplace_back(text.substr(from));
    return list;
}

GdprNotice::GdprNotice(App& app) : app_(app), scope_(app.rt.scopes()), reportScope_(app.rt.scopes()) {
    bool missingName = false;
    const std::string app_id = appName(app, missingName);
    if (missingName) debug("ERROR: NO APP NAME");
    // The value is inverted: showAds on sends "0", otherwise "1".
    const std::string fv = engine::isTrue(app.tamiro_settings, "showAds") ? "0" : "1";
    // The URL already carries a query, which is why the reports can append "&action=" directly.
    url_ = app.serviceScheme() + app.config.consentHost + kPath + "?" +
           engine::buildQuery({{"store", engine::toText(app.setting("targetPlatform"))},
                               {"app", app_id},
                               {"bid", app.rt.system().profile().bundleId},
                               {"fv", fv}});
    // This comes last because init() may send the request at once and needs url_.
    init();
}

// The reports still out are cancelled with reportScope_.
GdprNotice::~GdprNotice() {
    destroy();
}

void GdprNotice::debug(const std::string& message) const {
    if (app_.debug()) app_.rt.log().print("LIB_GDPR_NOTICE: " + message);
}

void GdprNotice::init() {
    debug("init()");
    initialized_ = true;
    // The request goes out before the scene is looked up. Without a current scene it still runs,
    // but no hide listener will stop the notice.
    if (!fileExists(app_.rt.files(), app_.rt.log(), kSeenFile)) get_remote_data();

    auto& scenes = app_.rt.scenes();
    engine::Scene* scene = scenes.currentScene();
    if (!scene) {
        debug("ERROR NO SCENE");
        return;
    }
    sceneName_ = scenes.currentName();
    scene->addListener(
        engine::SceneEventType::Hide,
        [this](const engine::SceneEvent& e) {
            // Acts on the start of the hide, so the strip is gone before the scene has finished
            // leaving.
            if (e.phase == engine::ScenePhase::Will) destroy();
        },
        scope_);
}

void GdprNotice::get_remote_data() {
    debug("get_remote_data()");
    debug("URL: " + url_);
    if (request_) app_.rt.http().cancel(request_);
    engine::HttpOptions options{.scope = scope_};
    request_ = app_.rt.http().request(
        url_, "GET",
        [this](const engine::HttpResponse& response) {
            if (response.id == request_) onAnswer(response);
        },
        std::move(options));
}

NoticeReading readNoticeAnswer(std::string_view body, const std::string& fallbackPrivacyUrl) {
    NoticeReading reading;
    auto data = engine::decodeJson(body);
    if (!data || !data->is_object()) return reading;
    // Without a text there is nothing to tell the user.
    const engine::Value& text = engine::getField(*data, "t");
    if (!text.is_string() || text.get_ref<const std::string&>().empty()) return reading;
    if (text.get<std::string>() == "e") {
        reading.kind = NoticeReading::Kind::NotInEu;
        return reading;
    }
    reading.kind = NoticeReading::Kind::Show;
    NoticeAnswer& answer = reading.answer;
    answer.text = text.get<std::string>();
    answer.ttc = numberOr0(*data, "ttc");
    answer.y = numberOr0(*data, "y");
    answer.reports = numberOr0(*data, "n") > 0;
    // Only a web page leaves the app; any other link falls back to the maker's privacy page.
    const std::string link = engine::getString(*data, "pp");
    answer.privacyUrl = engine::isOpenableUrl(link) ? link : fallbackPrivacyUrl;
    return reading;
}

void GdprNotice::onAnswer(const engine::HttpResponse& response) {
    request_ = 0;
    if (!initialized_) {
        debug("Not initialized on callback");
        return;
    }
    if (response.isError) {
        debug("data download error!");
        return;
    }
    debug("data: " + response.body);
    NoticeReading reading = readNoticeAnswer(response.body, app_.config.privacyUrl);
    if (reading.kind == NoticeReading::Kind::Nothing) return;
    if (reading.kind == NoticeReading::Kind::NotInEu) {
        debug("Not in EU");
        saveSeen();
        return;
    }
    if (auto old = notice_) old->destroy();
    buildStrip(std::move(reading.answer));
}

void GdprNotice::buildStrip(NoticeAnswer answer) {
    if (app_.lib_ads) app_.lib_ads->hide_banner();
    addFrameListener();

    auto strip = std::make_shared<GdprStrip>(app_, std::move(answer));
    // The module destroys its strip before it goes, so the strip's callbacks may reach it.
    strip->on_destroy = [this](Object& object) { onStripDestroyed(static_cast<GdprStrip&>(object)); };
    notice_ = strip;
    layoutStrip(*strip);

    GdprStrip* self = strip.get();
    strip->group().alpha = 0;
    engine::TweenOptions fade{.scope = strip->scope()};
    fade.time = GdprStrip::kFadeMs;
    fade.easing = "inSine";
    fade.onComplete = [this, self](const engine::ObjectPtr&) { onFadedIn(*self); };
    strip->transition() = app_.rt.tweens().to(strip->view(), {.alpha = 1}, std::move(fade));

    if (strip->answer.ttc > 0) {
        strip->timer() = app_.rt.timers().performWithDelay(
            strip->answer.ttc, [this, self](const engine::TimerEvent&) { closeStrip(*self); }, 1,
            strip->scope());
    }
}

void GdprNotice::layoutStrip(GdprStrip& strip) {
    engine::Display& display = app_.rt.display();
    const engine::ScreenMetrics& screen = display.screen();
    const double visibleWidth = screen.contentWidth() - 2 * screen.screenOriginX();

    const std::vector<std::string> lines = my_split(strip.answer.text, kLineBreak);
    const double count = static_cast<double>(lines.size());
    const double height = count * GdprStrip::kLineStep + GdprStrip::kMargin;
    const double pad = height < 26 ? GdprStrip::kMargin + (26 - height) : GdprStrip::kMargin;
    strip.lineCount = lines.size();
    strip.stripHeight = height;

    // The strip's children hang from its top edge, which lies y units below the visible top; it is held
    // on screen, since once shown the notice counts as seen for good.
    const double visibleHeight = screen.contentHeight() - 2 * screen.screenOriginY();
    const double y = std::clamp(strip.answer.y, 0.0, std::max(0.0, visibleHeight - height));
    engine::Group& group = strip.group();
    group.x = screen.contentWidth() / 2;
    group.y = screen.screenOriginY() + y + height / 2;
    display.stage().insert(strip.view());

    GdprStrip* self = &strip;
    auto bg = display.newRect(0, 0, visibleWidth, height, &group);
    bg->fill = engine::Color{0, 0, 0, 1};
    bg->alpha = 0.6;
    App* a = &app_;
    app_.rt.touch().addListener(
        bg,
        [self, a](engine::TouchEvent& event) {
            if (!self->clicked && event.phase == engine::TouchPhase::Ended)
                open_privacy_page(*a, self->answer.privacyUrl);
            return true;
        },
        strip.scope());
    strip.items["bg"] = bg;

    auto close = display.newImageRect(kCloseImage, GdprStrip::kCloseSize, GdprStrip::kCloseSize, &group);
    close->x = visibleWidth / 2 - 13;
    close->y = -height / 2 + 13;
    app_.rt.touch().addListener(
        close,
        [this, self](engine::TouchEvent& event) {
            if (!self->clicked && event.phase == engine::TouchPhase::Began) {
                self->clicked = true;
                closeStrip(*self);
            }
            return true;
        },
        strip.scope());
    strip.items["close_button"] = close;

    std::vector<std::shared_ptr<engine::Text>> texts;
    double widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double lineY = pad / 2 + (static_cast<double>(i) - count / 2) * GdprStrip::kLineStep;
        auto text =
            display.newText(lines[i], 0, lineY, engine::FontSpec::bold(), GdprStrip::kFontSize, &group);
        widest = std::max(widest, text->width());
        strip.items["text_" + std::to_string(i + 1)] = text;
        texts.push_back(std::move(text));
    }
    if (widest > visibleWidth - 30) {
        const double scale = (visibleWidth - 30) / widest;
        for (auto& text : texts) text->xScale = text->yScale = scale;
    }
}

void GdprNotice::onFadedIn(GdprStrip& strip) {
    // Without reports, being fully visible is enough to count as seen. With them the file waits
    // for the answer to "open", so a failed report leaves the notice to appear again at the next
    // launch.
    if (!strip.answer.reports) {
        saveSeen();
        return;
    }
    debug("OPEN: " + url_ + "&action=open");
    sendReport("open", true);
}

void GdprNotice::closeStrip(GdprStrip& strip) {
    strip.cancel_transition();
    GdprStrip* self = &strip;
    engine::TweenOptions fade{.scope = strip.scope()};
    fade.time = GdprStrip::kFadeMs;
    fade.easing = "outSine";
    fade.onComplete = [self](const engine::ObjectPtr&) { self->destroy(); };
    strip.transition() = app_.rt.tweens().to(strip.view(), {.alpha = 0}, std::move(fade));
}

void GdprNotice::onStripDestroyed(GdprStrip& strip) {
    removeFrameListener();
    if (app_.lib_ads) app_.lib_ads->show_banner();
    if (strip.answer.reports) {
        debug("CLOSE: " + url_ + "&action=close");
        // Passes false because only the "open" report decides whether the notice counts as seen.
        sendReport("close", false);
    }
    // By now notice_ may hold another strip, which must not be dropped.
    if (notice_.get() == &strip) notice_.reset();
}

void GdprNotice::destroy() {
    if (!initialized_) return;
    debug("destroy()");
    // Cleared before the strip is destroyed, so a nested or repeated call returns at once.
    initialized_ = false;
    // request_ is already 0 when the cancel runs, so a callback arriving during it no longer
    // matches.
    if (request_) app_.rt.http().cancel(std::exchange(request_, 0));
    if (auto strip = notice_) strip->destroy();
    notice_.reset();
    // Ends the hide listener and the frame listener; the reports keep their own scope.
    scope_.close();
}

void GdprNotice::enterFrame() {
    if (notice_ && !notice_->isDestroyed()) notice_->view()->toFront();
}

void GdprNotice::addFrameListener() {
    // Keeps it to one listener however often a strip is built.
    removeFrameListener();
    frameListener_ = app_.rt.enterFrame().add(
        [this](const engine::FrameEvent&) {
            enterFrame();
            return false;
        },
        scope_);
}

void GdprNotice::removeFrameListener() {
    app_.rt.enterFrame().remove(std::exchange(frameListener_, {}));
}

void GdprNotice::saveSeen() {
    debug("Save localy");
    // init() tests only that this file exists; it does not read the value.
    saveTable(app_.rt.files(), {{"seen", true}}, kSeenFile);
}

void GdprNotice::sendReport(const std::string& action, bool saveOnAnswer) {
    engine::HttpOptions options{.scope = reportScope_};
    app_.rt.http().request(
        url_ + "&action=" + action, "GET",
        [this, saveOnAnswer](const engine::HttpResponse& response) {
            if (saveOnAnswer && !response.isError) saveSeen();
        },
        std::move(options));
}

void load_gdpr_notice(App& app) {
    // destroy() leaves app.gdpr_notice set, so a stopped notice also blocks a new load. The
    // pointer is assigned only after the constructor, and with it init(), has finished.
    if (app.gdpr_notice) return;
    app.gdpr_notice = std::make_shared<GdprNotice>(app);
}

}  // namespace wendlow
