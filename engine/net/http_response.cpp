/*
 * Collects header lines into an ordered list and looks names up without regard to ASCII case.
 * addRawLine() depends on the order of arrival: a status line starts the list afresh, and a folded
 * line extends the entry before it. mediaTypeOf() reads the result.
 */
#include "engine/net/http_response.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

void HttpHeaders::add(std::string name, std::string value) {
    entries_.emplace_back(std::move(name), std::move(value));
}

// With duplicate names the first one added wins.
std::optional<std::string> HttpHeaders::find(std::string_view name) const {
    for (const auto& [key, value] : entries_)
        if (equalsIgnoringCase(key, name)) return value;
    return std::nullopt;
}

void HttpHeaders::addRawLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
        // After a redirect each response brings its own status line, so only the last response's
        // headers remain.
        clear();
        return;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        // An obsolete folded continuation of the previous header.
        std::string_view more = trim(line);
        if (!entries_.empty() && !more.empty()) {
            entries_.back().second += ' ';
            entries_.back().second += more;
        }
        return;
    }
    size_t colon = line.find(':');
    // Drops lines without a name, including the blank line that ends the headers.
    if (colon == std::string_view::npos || colon == 0) return;
    add(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
}

std::string mediaTypeOf(const HttpHeaders& headers) {
    std::string type = headers.find("Content-Type").value_or("");
    // "Text/HTML; charset=utf-8" is cut to "Text/HTML" and ends as "text/html"; without a
    // semicolon find() gives npos and the whole value stays.
    type = type.substr(0, type.find(';'));
    std::erase_if(type, [](unsigned char c) { return std::isspace(c) != 0; });
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

}  // namespace engine
