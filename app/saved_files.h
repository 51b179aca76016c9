#pragma once
// Small JSON files in the documents directory (the session, the ad manager's state, caches).

#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/files/files.h"

namespace wendlow {

struct App;

// True when the named file opens for reading. An empty name is a caller's mistake: logged, false.
bool fileExists(const engine::Files& files, engine::Log& log, std::string_view name,
                engine::BaseDir dir = engine::BaseDir::Documents);

// The decoded JSON object, or nothing when the file is missing or does not hold a JSON object
// (saved tables are always objects; anything else counts as no table).
std::optional<engine::Value> loadTable(const engine::Files& files, std::string_view name,
                                       engine::BaseDir dir = engine::BaseDir::Documents);

// As above; and a file that is there but cannot be the table is named in one log line that says why it
// was ignored ("session.dat: ignored, not valid JSON").
std::optional<engine::Value> loadTable(const engine::Files& files, engine::Log& log, std::string_view name,
                                       engine::BaseDir dir = engine::BaseDir::Documents);

// Writes the record as JSON over the named documents file, atomically; false keeps the old file.
bool saveTable(const engine::Files& files, const engine::Value& record, std::string_view name);

// The session file's name (the setting session_data_file).
std::string sessionFileName(const App& app);
// Rewrites the session file with app.session; a failure prints one line.
bool saveSession(App& app);

}  // namespace wendlow
