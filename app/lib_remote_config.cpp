#include "app/lib_remote_config.h"

#include "app/app.h"
#include "app/utils.h"
#include "engine/core/event_bus.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"

namespace wendlow {

namespace {
constexpr const char* kTag = "LIB_REMOTE_CONFIG";
constexpr const char* kPath = "/c/tamiro_rc.php";

// Whether a switch value means on: its text form is "1" (the number 1 or the text "1").
bool switchOn(const engine::Value& v) {
    // Booleans are ruled out first, so a JSON true counts as off, just like 0 or "yes".
    return !v.is_boolean() && engine::toText(v) == "1";
}
}  // namespace

RemoteConfig::RemoteConfig(App& app) : app_(app), scope_(app.rt.scopes()) {
    app_id_ = engine::getString(app.tamiro_settings, "more_games_app_id");
    scheme_ = app.serviceScheme();
}

RemoteConfig::~RemoteConfig() {
    cancel_request();
}

void RemoteConfig::debug(const std::string& message) {
    app_.debugLine(kTag, message);
}

std::string RemoteConfig::get_url() {
    std::string host;
    if (mode_ == "remote") host = app_.config.remoteConfigHost;
    if (mode_ == "local") host = app_.config.remoteConfigLocalHost;
    // The host stays empty for an unknown mode and for a host that is not configured, so both end
    // here.
    if (host.empty()) {
        debug("FATAL ERROR: bad mode");
        return "";
    }
    const auto& s = app_.tamiro_settings;
    // "1" only when the session's coppa value reads as "false"; otherwise "0" is sent.
    std::string as = engine::toText(engine::getField(app_.session, "coppa")) == "false" ? "1" : "0";
    std::string url = scheme_ + host + kPath + "?" +
                      engine::buildQuery({{"a", app_id_},
                                          {"s", engine::getString(s, "targetPlatform")},
                                          {"v", engine::getString(s, "app_version")},
                                          {"vs", app_.platformVersionText()},
                                          {"b", app_.engineBuildText()},
                                          {"as", as}});
    debug("Download url: " + url);
    return url;
}

void RemoteConfig::set_mode(const std::string& mode) {
    // Outside a debug build "local" turns into "remote", and so does an unknown name.
    mode_ = (app_.debug() && mode == "local") ? "local" : "remote";
    debug("mode set to: " + mode_);
}

void RemoteConfig::get_config() {
    std::string url = get_url();
    if (url.empty()) {
        debug("get_config: missing url");
        return;
    }
    cancel_request();
    engine::HttpOptions options{.scope = scope_};
    download_request_ = app_.rt.http().request(
        url, "GET",
        [this](const engine::HttpResponse& response) {
            // A stale answer (a request replaced or cancelled since) never applies.
            if (response.id != download_request_) return;
            onResponse(response);
        },
        std::move(options));
}

void RemoteConfig::onResponse(const engine::HttpResponse& response) {
    // Cleared before any check, so every outcome leaves the module idle and a listener of the
    // event may start a new request.
    download_request_ = 0;
    if (response.isError) {
        debug("on_config_request error: " + response.errorText);
        return;
    }
    if (response.status != 200 && response.status != 304) {
        debug("on_config_request bad response code: " + std::to_string(response.status));
        return;
    }
    auto data = engine::decodeJson(response.body);
    if (data) app_.utils->print_r(*data, "on_config_request config_data:");
    // Only a JSON object can carry the switches; null counts as absent.
    if (data && data->is_object()) {
        const engine::Value& success = engine::getField(*data, "success");
        // A missing or null success is refused just like a false one.
        if (!success.is_null() && !engine::isFalse(*data, "success")) {
            parse_config(*data);
            return;
        }
    }
    debug("on_config_request: unsuccessful config response");
}

void RemoteConfig::parse_config(const engine::Value& data) {
    if (!data.is_object()) {
        debug("parse_config: bad config data");
        return;
    }
    engine::Value noted = engine::Value::object();
    // The two switches are independent: an answer with only rd = "1" turns rateDialog on and
    // leaves more_tamiro_games alone.
    for (const auto& [key, setting] : {std::pair{"rd", "rateDialog"}, std::pair{"mg", "more_tamiro_games"}}) {
        const engine::Value& v = engine::getField(data, key);
        if (!v.is_null()) {
            app_.tamiro_settings[setting] = switchOn(v);
            debug(std::string("parse_config: new setting for ") + setting + " = " +
                  engine::toText(app_.tamiro_settings[setting]));
        } else {
            debug(std::string("parse_config: no setting for ") + setting);
        }
        // Takes the value from the settings, not from the answer, so the event also reports a
        // switch the answer left out, if it already had a value.
        const engine::Value& current = engine::getField(app_.tamiro_settings, setting);
        if (!current.is_null()) noted[setting] = current;
    }
    // Sent after both settings are handled, so listeners never see one updated and the other still
    // waiting.
    notify("refresh", noted);
}

void RemoteConfig::notify(const std::string& status, const engine::Value& fields) {
    // The status is placed first and existing keys are skipped below, so a field named "status"
    // cannot replace it.
    engine::Value event = {{"status", status}};
    if (fields.is_object())
        for (const auto& [key, value] : fields.items())
            if (!event.contains(key)) event[key] = value;
    app_.rt.events().dispatch("remote_config_event", event);
}

void RemoteConfig::cancel_request() {
    if (download_request_ != 0) app_.rt.http().cancel(download_request_);
    download_request_ = 0;
}

void RemoteConfig::onSystemEvent(const engine::Value& event) {
    debug("onSystemEvent: " + engine::getString(event, "type"));
}

std::shared_ptr<engine::Group> RemoteConfig::test(double x, double y) {
    auto& display = app_.rt.display();
    auto group = display.newGroup();
    group->x = x;
    group->y = y;
    auto addButton = [&](double by, const std::string& label, std::function<void(engine::Text&)> action) {
        auto box = display.newRect(75, by, 150, 30, group.get());
        box->fill = engine::Color{0.2, 0.2, 0.2, 1};
        auto text = display.newText(label, 75, by, engine::FontSpec::system(), 12, group.get());
        // Held weakly, so the touch listener does not keep the label alive after the panel is
        // gone.
        std::weak_ptr<engine::Text> weakText = text;
        app_.rt.touch().addListener(
            box,
            [weakText, action](engine::TouchEvent& e) {
                // Acts when the touch ends; the other phases are answered with true but do
                // nothing.
                if (e.phase != engine::TouchPhase::Ended) return true;
                if (auto t = weakText.lock()) action(*t);
                return true;
            },
            scope_);
    };
    addButton(15, "Get config", [this](engine::Text&) { get_config(); });
    addButton(45, "Mode: " + mode_, [this](engine::Text& label) {
        set_mode(mode_ == "local" ? "remote" : "local");
        // Reads the mode back instead of assuming the switch worked: outside a debug build the
        // label stays at "Mode: remote".
        label.setText("Mode: " + mode_);
    });
    return group;
}

}  // namespace wendlow
