#include "app/saved_files.h"

#include "app/app.h"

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

bool saveSession(App& app) {
    return saveTable(app.rt.files(), app.session,
                     engine::getString(app.tamiro_settings, "session_data_file"));
}

}  // namespace wendlow
