/*
 * Turns manifest text into a list of checked entries and a list of error messages. Loading takes
 * one file or a folder's files, parses each by itself and joins the results in file order. A line
 * is split into words, which are then checked from left to right: kind, path, size and shape for
 * images, then colours and options. The first failure rejects the whole line and parsing goes on
 * with the next, so a result can hold good entries and errors side by side.
 */
#include "tools/asset_manifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace wendlow::tools {

namespace {

// Splits a line into words; a double-quoted run (also after "key=") stays one word without its quotes.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    std::string word;
    bool inQuotes = false, hasWord = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            // An empty pair of quotes still makes a word, an empty one, which is why hasWord is
            // tracked apart from the text collected so far.
            hasWord = true;
        } else if (!inQuotes && std::isspace(static_cast<unsigned char>(c))) {
            // A carriage return counts as a blank, so lines ending in CRLF split like the others.
            if (hasWord) words.push_back(word);
            word.clear();
            hasWord = false;
        } else {
            word += c;
            hasWord = true;
        }
    }
    if (hasWord) words.push_back(word);
    return !inQuotes;
}

// The whole string must be a number above zero: "12px" leaves characters over, "0" and "-5" fail
// the range test, and a value too large for int sets ec.
std::optional<int> parsePositive(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v <= 0) return std::nullopt;
    return v;
}

// Splits at the first 'x', so "64x32" gives 64 and 32, while "64x32x2" fails because "32x2" is not
// a whole number. On failure w and h keep their values.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto pw = parsePositive(s.substr(0, x)), ph = parsePositive(s.substr(x + 1));
    if (!pw || !ph) return false;
    w = *pw;
    h = *ph;
    return true;
}

// Works on the text alone and never touches the disk. Whole components are compared, so
// "a..b/c.png" passes while "a/../b.png" is refused even though it would stay inside the folder.
bool safeRelativePath(const std::string& p) {
    if (p.empty() || p.front() == '/') return false;
    std::filesystem::path path(p);
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

// The fallback stands in only for an absent key; a key given with an empty value returns the empty
// string.
std::string AssetEntry::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

double AssetEntry::number(const std::string& key, double fallback) const {
    auto it = options.find(key);
    if (it == options.end()) return fallback;
    try {
        size_t used = 0;
        double v = std::stod(it->second, &used);
        // The value must be used up entirely, so "200ms" gives the fallback rather than 200. Text
        // that is no number, or is out of range, throws in stod and ends at the same fallback.
        return used == it->second.size() ? v : fallback;
    } catch (...) {
        return fallback;
    }
}

std::optional<Rgba> parseColour(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 255, so the seven-character form is opaque; "#ff8000" fills only the first
    // three values and gives 1, about 0.502, 0 and 1.
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* begin = text.data() + 1 + i * 2;
        auto [end, ec] = std::from_chars(begin, begin + 2, values[i], 16);
        // A pair such as "1g" parses as 1 but stops early, so the end pointer has to be checked as
        // well as the error code.
        if (ec != std::errc() || end != begin + 2) return std::nullopt;
    }
    return Rgba{values[0] / 255.0, values[1] / 255.0, values[2] / 255.0, values[3] / 255.0};
}

Manifest parseManifest(const std::string& text, const std::string& sourceName) {
    Manifest out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Captures the line counter by reference, so each message carries the number of the line being
    // read at that moment, counted from 1.
    auto fail = [&](const std::string& why) {
        out.errors.push_back(sourceName + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        if (!splitWords(line, words)) {
            fail("unclosed quote");
            continue;
        }
        if (words.empty() || words[0][0] == '#') continue;
        AssetEntry e;
        e.line = number;
        if (words[0] == "image")
            e.kind = AssetEntry::Kind::Image;
        else if (words[0] == "sound")
            e.kind = AssetEntry::Kind::Sound;
        else if (words[0] == "font")
            e.kind = AssetEntry::Kind::Font;
        else {
            fail("unknown kind '" + words[0] + "'");
            continue;
        }
        if (words.size() < 2 || !safeRelativePath(words[1])) {
            fail("missing or unsafe path");
            continue;
        }
        e.path = words[1];
        size_t next = 2;
        if (e.kind == AssetEntry::Kind::Image) {
            if (words.size() < 4 || !parseSize(words[2], e.width, e.height)) {
                fail("image needs WxH and a shape");
                continue;
            }
            // The shape name is stored as written; an unknown one is not rejected here.
            e.shape = words[3];
            next = 4;
        }
        bool ok = true;
        for (size_t i = next; i < words.size(); ++i) {
            const std::string& w = words[i];
            // Colours and options may be mixed in any order after the fixed words; colours keep
            // their order of appearance.
            if (w[0] == '#') {
                auto c = parseColour(w);
                if (!c) {
                    fail("bad colour '" + w + "'");
                    ok = false;
                    break;
                }
                e.colours.push_back(*c);
            } else if (auto eq = w.find('='); eq != std::string::npos && eq > 0) {
                // Only the first '=' separates, so "a=b=c" stores "b=c" under "a". A repeated key
                // overwrites the earlier value.
                e.options[w.substr(0, eq)] = w.substr(eq + 1);
            } else {
                fail("unexpected word '" + w + "'");
                ok = false;
                break;
            }
        }
        if (!ok) continue;
        // Without an effect or score, both numbers must be above zero: "tone=440 length=200"
        // passes, "tone=440" alone fails, and an unreadable number counts as 0.
        if (e.kind == AssetEntry::Kind::Sound && e.option("effect").empty() && e.option("score").empty() &&
            (e.number("tone", 0) <= 0 || e.number("length", 0) <= 0)) {
            fail("sound needs effect=NAME, score=FILE or tone=HZ and length=MS");
            continue;
        }
        if (e.kind == AssetEntry::Kind::Sound && !e.option("score").empty() &&
            !safeRelativePath(e.option("score"))) {
            fail("unsafe score path");
            continue;
        }
        if (e.kind == AssetEntry::Kind::Font && e.option("from").empty()) {
            fail("font needs from=FILE");
            continue;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

Manifest loadManifest(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A path that does not exist is not a directory, so it is tried as a file and reported as
    // unreadable. A folder that cannot be listed leaves the list empty and is reported below.
    if (fs::is_directory(path, ec)) {
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.path().extension() == ".txt") files.push_back(entry.path());
        // Directory iteration has no fixed order; sorting keeps the order of entries and errors
        // the same from run to run.
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    Manifest all;
    if (files.empty()) all.errors.push_back(path.string() + ": no manifest files");
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            all.errors.push_back(file.string() + ": cannot read");
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        Manifest one = parseManifest(text.str(), file.filename().string());
        // The parser uses the name only in its messages, so the entries get their source here.
        for (auto& e : one.entries) e.source = file.filename().string();
        all.entries.insert(all.entries.end(), std::make_move_iterator(one.entries.begin()),
                           std::make_move_iterator(one.entries.end()));
        all.errors.insert(all.errors.end(), one.errors.begin(), one.errors.end());
    }
    return all;
}

std::string hdVariant(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "v1.2/icon" becomes "v1.2/icon-hd",
    // not "v1-hd.2/icon".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "-hd";
    return path.substr(0, dot) + "-hd" + path.substr(dot);
}

}  // namespace wendlow::tools
