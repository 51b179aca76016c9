/*
 * Stores small JSON tables through engine::Files, the session among them. Both loadTable overloads
 * run through readTable, which returns the table or fills in a reason; one overload drops the
 * reason, the other logs it. saveSession takes its file name from tamiro_settings, so the settings
 * have to be in place before the session is saved under a configured name.
 */
#include "app/saved_files.h"

#include "app/app.h"
#include "app/database.h"

#include <filesystem>
#include <system_error>

#include "engine/core/value_json.h"

namespace wendlow {

bool fileExists(const engine::Files& files, engine::Log& log, std::string_view name, engine::BaseDir dir) {
    if (name.empty()) {
        log.print("fileName is missing");
        return false;
    }
    return files.exists(name, dir);
}

namespace {

// The table in the file, or nothing; why says what was wrong with a file that is there.
std::optional<engine::Value> readTable(const engine::Files& files, std::string_view name, engine::BaseDir dir,
                                       std::string& why) {
    auto path = files.pathForFile(name, dir);
    std::error_code ec;
    // A missing file leaves why empty, and that keeps the logging loadTable silent about it. With
    // the error_code overload a failed query counts as absent instead of throwing.
    if (!path || !std::filesystem::exists(*path, ec)) return std::nullopt;
    if (std::filesystem::is_directory(*path, ec)) {
        why = "a folder stands in its place";
        return std::nullopt;
    }
    auto text = files.read(name, dir);
    if (!text) {
        why = "it cannot be read";
        return std::nullopt;
    }
    auto value = engine::decodeJson(*text);
    if (!value) {
        why = "not valid JSON";
        return std::nullopt;
    }
    // Text such as [1, 2] decodes without error and still ends here as no table.
    if (!value->is_object()) {
        why = "it holds JSON that is not an object";
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<engine::Value> loadTable(const engine::Files& files, std::string_view name,
                                       engine::BaseDir dir) {
    std::string why;
    return readTable(files, name, dir, why);
}

std::optional<engine::Value> loadTable(const engine::Files& files, engine::Log& log, std::string_view name,
                                       engine::BaseDir dir) {
    std::string why;
    auto table = readTable(files, name, dir, why);
    if (!why.empty()) log.print(std::string(name) + ": ignored, " + why);
    return table;
}

bool saveTable(const engine::Files& files, const engine::Value& record, std::string_view name) {
    return files.write(name, engine::encodeJson(record));
}

std::string sessionFileName(const App& app) {
    return engine::getString(app.tamiro_settings, "session_data_file", "session.dat");
}

bool saveSession(App& app) {
    const std::string name = sessionFileName(app);
    // A failed save leaves app.session as it is, so a later call can write the same data.
    if (saveTable(app.rt.files(), app.session, name)) return true;
    app.rt.log().print("SAVED_FILES: cannot save " + name);
    return false;
}

}  // namespace wendlow
