/*
 * Records analytics calls in memory and, when a path is set, as JSON lines in a file. In both
 * services each call first checks started_, packs its arguments into a Value and passes it to
 * keep, which stamps the time, stores the record and hands it to the log file. A file failure
 * never affects the records in memory.
 */
#include "engine/device/analytics.h"

#include <fstream>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

void AnalyticsLogFile::write(const std::string& service, const AnalyticsRecord& record, double wallSeconds) {
    // After a failure nothing more is tried until setPath clears the flag.
    if (path_.empty() || failed_) return;
    Value line{{"service", service},
               {"kind", record.kind},
               {"data", record.data},
               {"timeMs", record.timeMs},
               {"wallSeconds", wallSeconds}};
    // Opened and closed for each record; binary mode keeps the line end a single '\n' on Windows
    // too.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << encodeJson(line) << '\n';
    out.flush();
    // The stream remembers any earlier error, so this one test covers opening, writing and
    // flushing.
    if (!out) {
        failed_ = true;  // said once; the records in memory go on
        log_.print("analytics log file not writable: " + path_.string());
    }
}

WebAnalytics::WebAnalytics(const Clock& clock, Log& log) : clock_(clock), file_(log) {}

void WebAnalytics::keep(std::string kind, Value data) {
    records_.add(AnalyticsRecord{std::move(kind), std::move(data), clock_.nowMs()});
    // Reads the record back from the history, because kind and data have been moved away.
    file_.write("web", records_.back(), clock_.wallSeconds());
}

void WebAnalytics::init(const std::string& appName, const std::string& propertyId) {
    // A repeated init is ignored, so the first names stand.
    if (started_) return;
    started_ = true;
    keep("init", {{"appName", appName}, {"propertyId", propertyId}});
}

void WebAnalytics::event(const std::string& category, const std::string& action, const std::string& label) {
    if (!started_) return;
    keep("event", {{"category", category}, {"action", action}, {"label", label}});
}

void WebAnalytics::screen(const std::string& name) {
    if (!started_) return;
    keep("screen", {{"name", name}});
}

AppAnalytics::AppAnalytics(const Clock& clock, Log& log) : clock_(clock), file_(log) {}

void AppAnalytics::keep(std::string kind, Value data) {
    records_.add(AnalyticsRecord{std::move(kind), std::move(data), clock_.nowMs()});
    file_.write("app", records_.back(), clock_.wallSeconds());
}

void AppAnalytics::init() {
    if (started_) return;
    started_ = true;
    // An explicit empty object, since a default Value would be logged as null.
    keep("init", Value::object());
}

void AppAnalytics::setDebug(bool on) {
    // Before init the flag is not remembered either, so debug must be set again afterwards.
    if (!started_) return;
    debug_ = on;
    keep("debug", {{"on", on}});
}

void AppAnalytics::event(const std::string& name, const AnalyticsParams& params) {
    if (!started_) return;
    Value values = Value::object();
    // Each parameter keeps its own type, so true stays a boolean and 2.0 a number in the JSON. The
    // alias k is there because a C++17 lambda cannot capture a structured binding directly.
    for (const auto& [key, param] : params)
        std::visit([&, &k = key](const auto& v) { values[k] = v; }, param);
    keep("event", {{"name", name}, {"params", values}});
}

void AppAnalytics::screen(const std::string& name) {
    if (!started_) return;
    keep("screen", {{"name", name}});
}

void AppAnalytics::error(const std::string& text) {
    if (!started_) return;
    keep("error", {{"text", text}});
}

}  // namespace engine
