#include "app/saved_files.h"

#include "app/app.h"
#include "app/database.h"

namespace wendlow {

bool fileExists(const engine::Files& files, engine::Log& log, std::string_view name, engine::BaseDir dir) {
    if (name.empty()) {
        log.print("fileName is missing");
        return false;
    }
    return files.exists(name, dir);
}

std::optional<engine::Value> loadTable(const engine::Files& files, std::string_view name,
                                       engine::BaseDir dir) {
    auto text = files.read(name, dir);
    if (!text) return std::nullopt;
    auto value = engine::decodeJson(*text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

bool saveTable(const engine::Files& files, const engine::Value& record, std::string_view name) {
    return files.write(name, engine::encodeJson(record));
}

std::string sessionFileName(const App& app) {
    return engine::getString(app.tamiro_settings, "session_data_file", "session.dat");
}

bool saveSession(App& app) {
    const std::string name = sessionFileName(app);
    if (saveTable(app.rt.files(), app.session, name)) return true;
    app.rt.log().print("SAVED_FILES: cannot save " + name);
    return false;
}

void removeStaleSaveTemporaries(App& app) {
    for (const std::string& name : {sessionFileName(app), std::string(kOptionsFile)})
        app.rt.files().removeStaleTemporaries(name);
}

}  // namespace wendlow
