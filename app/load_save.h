#pragma once
// The key/value text format of small option files: entries "key<=>value~", and one level of nesting as
// "outer:inner<=>value~". Values read back as booleans, numbers or texts. Records key by text, so a key
// that reads as a number is kept as that number's canonical text ("01" reads back as "1").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/files/files.h"

namespace wendlow {

// Splits at each occurrence of sep (a blank when empty). A leading empty piece is dropped, other empty
// pieces stay, and a trailing separator adds nothing: "a~b~" -> a, b; "~a" -> a; "a~~b" -> a, "", b;
// "~~" -> ""; "" -> nothing.
std::vector<std::string> split(std::string_view text, std::string_view sep = " ");

// Writes the record over the named documents file. Entries whose key or text holds a separator ("~",
// "<=>" or ":"), and empty texts, would read back wrong: they are skipped with a log line and the result
// is false.
bool Save(const engine::Value& record, std::string_view name, const engine::Files& files, engine::Log& log);

// Reads a file back; nullopt (after printing "No data to load yet.") when it cannot be read.
std::optional<engine::Value> Load(std::string_view name, const engine::Files& files, engine::Log& log,
                                  engine::BaseDir dir = engine::BaseDir::Documents);

// The text form used by the format (and elsewhere): booleans, numbers with up to 14 significant digits,
// texts as they are.
std::string valueText(const engine::Value& v);
// "true", "false", a number when the text reads in full as one, else the text.
engine::Value parseValueText(const std::string& text);

}  // namespace wendlow
