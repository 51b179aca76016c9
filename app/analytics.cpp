/*
 * Sends screens, events and unhandled errors to two analytics services, each reached only after
 * its init function has set its started flag. logEvent() gives the web service plain texts and the
 * app service typed parameters. handleErrors() installs a listener that leads to
 * onUnhandledError(), which reports through logEvent() and, in a debug build, also prints to the
 * console.
 */
#include "app/analytics.h"

#include "app/app.h"
#include "app/console.h"
#include "app/utils.h"
#include "engine/core/guard.h"
#include "engine/device/analytics.h"
#include "engine/device/system_info.h"

namespace wendlow {

namespace {
constexpr std::string_view kTag = "UTILS";
constexpr engine::Color kErrorRed{1, 0, 0, 1};

bool isRecord(const engine::Value& v) {
    return v.is_object() || v.is_array();
}
}  // namespace

// The limit counts bytes, not characters. With maxBytes 5, "abcdé" takes 6 bytes and the cut at 5
// falls inside the é, so it steps back to 4 and the result is "abcd".
std::string analyticsParamText(const engine::Value& value, size_t maxBytes) {
    std::string text = engine::toText(value);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    // Past this return the text is longer than maxBytes, which keeps text[cut] in range below.
    if (text.size() <= maxBytes) return text;
    // Step back over continuation bytes so no character is split: the services expect valid UTF-8.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

std::string Analytics::prepString(const engine::Value& value, size_t maxBytes) {
    std::string text = analyticsParamText(value, maxBytes);
    app_.debugLine(kTag, "firebase_prep_string: " + text);
    return text;
}

bool Analytics::init_google_analytics() {
    const auto& s = app_.tamiro_settings;
    if (!engine::isTrue(s, "showAds")) return false;
    const std::string gaId = engine::getString(s, "gaId");
    // An ID alone is not enough: the google_analytics switch must be on too. On refusal
    // webStarted_ stays false and later calls skip this service.
    if (gaId.empty() || !engine::isTrue(s, "google_analytics")) return false;
    app_.debugLine(kTag, "init_google_analytics");
    app_.rt.webAnalytics().init(engine::getString(s, "appName"), gaId);
    webStarted_ = true;
    return true;
}

bool Analytics::init_firebase_analytics() {
    const auto& s = app_.tamiro_settings;
    if (!engine::isTrue(s, "showAds")) return false;
    if (!engine::isTrue(s, "google_firebase")) return false;
    app_.debugLine(kTag, "init_firebase");
    // The debug line above is printed before this check, so seeing it in the log does not mean
    // that the service started.
    if (app_.rt.system().profile().isSimulator() || !engine::isTrue(s, "nativeBuild")) return false;
    auto& service = app_.rt.appAnalytics();
    service.init();
    service.setDebug(app_.debug());
    appStarted_ = true;
    return true;
}

bool Analytics::logEvent(const engine::Value& category, const engine::Value& action,
                         const engine::Value& label) {
    if (!engine::isTrue(app_.tamiro_settings, "showAds")) return false;
    // A null label is accepted; the app service then gets "not_set" or, for errors, the action
    // text alone.
    if (category.is_null() || action.is_null()) return false;

    const std::string categoryText = engine::toText(category);
    const std::string actionText = engine::toText(action);
    const std::string labelText = engine::toText(label);
    app_.debugLine(kTag,
                   "logEvent analytics category : " + categoryText + " " + actionText + " " + labelText);

    if (webStarted_) app_.rt.webAnalytics().event(categoryText, actionText, labelText);
    if (isRecord(action)) app_.utils->print_r(action, "## logEvent: " + categoryText);

    // With no app service running the call still counts as accepted, whether or not the web
    // service took the event.
    if (!appStarted_) return true;
    auto& service = app_.rt.appAnalytics();
    // Errors go out as one text through error(), so the parameter limits of 40 and 100 bytes are
    // not applied to them here.
    if (categoryText == "errors") {
        service.error(label.is_null() ? actionText : actionText + " " + labelText);
        return true;
    }
    engine::AnalyticsParams params;
    if (isRecord(action)) {
        // Booleans and numbers keep their type, with numbers sent as double. Other values become
        // text cut to kParamValueBytes.
        auto add = [&](const std::string& key, const engine::Value& element) {
            std::string name = prepString(key, kParamNameBytes);
            if (element.is_boolean())
                params[name] = element.get<bool>();
            else if (element.is_number())
                params[name] = element.get<double>();
            else
                params[name] = prepString(element, kParamValueBytes);
        };
        if (action.is_object()) {
            for (const auto& [key, element] : action.items()) add(key, element);
        } else {
            // Array elements have no keys, so their positions counted from 1 serve as names: the
            // first element is sent as "1".
            for (size_t i = 0; i < action.size(); ++i) add(std::to_string(i + 1), action[i]);
        }
    } else {
        // A plain action becomes the parameter's name and the label its value: category "menu",
        // action "play" and no label send the event "menu" with play = "not_set".
        std::string name = prepString(action, kParamNameBytes);
        params[name] = label.is_null() ? std::string("not_set") : prepString(label, kParamValueBytes);
    }
    service.event(categoryText, params);
    return true;
}

bool Analytics::logScreen(const engine::Value& name) {
    if (!engine::isTrue(app_.tamiro_settings, "showAds") || name.is_null()) return false;
    const std::string text = engine::toText(name);
    app_.debugLine(kTag, "logScreen analytics screen_name : " + text);
    if (webStarted_) app_.rt.webAnalytics().screen(text);
    if (appStarted_) app_.rt.appAnalytics().screen(text);
    return true;
}

void Analytics::handleErrors(bool remove) {
    // Runs even when remove is true. An existing console keeps its settings and lines; the small
    // font applies just to one made here.
    if (!app_.console) {
        app_.console = std::make_shared<Console>(app_);
        ConsoleOptions options;
        options.font_size = 6;
        app_.console->start(options);
    }
    if (remove) {
        app_.rt.guard().setListener(nullptr);
        return;
    }
    app_.rt.guard().setListener([weak = weak_from_this()](const engine::UnhandledError& error) {
        auto self = weak.lock();
        // Once the Analytics object is gone, false leaves the error to the engine's own report.
        return self ? self->onUnhandledError(error) : false;
    });
}

bool Analytics::onUnhandledError(const engine::UnhandledError& error) {
    // The engine's report names where the error came from; that stands in for a stack trace.
    logEvent("errors", "errorMessage: " + error.message, "stackTrace: " + error.where);
    // Outside debug builds the error counts as handled, even if logEvent() refused it.
    if (!app_.debug()) return true;

    if (auto console = app_.console) {
        console->print("-- RUNTIME ERROR ( " + std::to_string(errorCounter_) +
                           " ) -------------------------------------------",
                       kErrorRed);
        console->print(error.message, kErrorRed);
        console->print(error.where, kErrorRed);
        console->print("---------------------------------------------------------------", kErrorRed);
    }
    // The counter goes from 9 down to -1, so a debug build swallows ten errors. From the eleventh
    // on this returns false and the engine reports them as well, after they have been logged and
    // printed here.
    if (errorCounter_ < 0) return false;
    --errorCounter_;
    return true;
}

}  // namespace wendlow
