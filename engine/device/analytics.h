#pragma once
// Analytics sinks: a web-analytics service and an app-analytics service that keep the recent records,
// for tests and for an optional log file of JSON lines. Nothing leaves the machine. A service hears
// nothing before its init.

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/history.h"
#include "engine/core/value_json.h"

namespace engine {

class Clock;
class Log;

struct AnalyticsRecord {
    std::string kind;  // "init", "debug", "event", "screen", "error"
    Value data;        // the call's arguments as a record
    double timeMs = 0;
};

// Appends one JSON line per record to a file, when a file was given.
class AnalyticsLogFile {
  public:
    explicit AnalyticsLogFile(Log& log) : log_(log) {}
    void setPath(std::filesystem::path path) {
        path_ = std::move(path);
        failed_ = false;
    }
    void write(const std::string& service, const AnalyticsRecord& record, double wallSeconds);

  private:
    Log& log_;
    std::filesystem::path path_;
    bool failed_ = false;
};

class WebAnalytics {
  public:
    WebAnalytics(const Clock& clock, Log& log);

    void init(const std::string& appName, const std::string& propertyId);
    void event(const std::string& category, const std::string& action, const std::string& label);
    void screen(const std::string& name);

    bool started() const { return started_; }
    const History<AnalyticsRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    void setLogFile(std::filesystem::path path) { file_.setPath(std::move(path)); }

  private:
    void keep(std::string kind, Value data);

    const Clock& clock_;
    AnalyticsLogFile file_;
    bool started_ = false;
    History<AnalyticsRecord> records_;
};

using AnalyticsParam = std::variant<bool, double, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsParam>;

class AppAnalytics {
  public:
    AppAnalytics(const Clock& clock, Log& log);

    void init();
    void setDebug(bool on);
    void event(const std::string& name, const AnalyticsParams& params);
    void screen(const std::string& name);
    void error(const std::string& text);

    bool started() const { return started_; }
    bool debug() const { return debug_; }
    const History<AnalyticsRecord>& records() const { return records_; }
    void clearRecords() { records_.clear(); }
    void setLogFile(std::filesystem::path path) { file_.setPath(std::move(path)); }

  private:
    void keep(std::string kind, Value data);

    const Clock& clock_;
    AnalyticsLogFile file_;
    bool started_ = false;
    bool debug_ = false;
    History<AnalyticsRecord> records_;
};

}  // namespace engine
