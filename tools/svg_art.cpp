#include "tools/svg_art.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

namespace wendlow::tools {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Applies "#from:#to,#from:#to" to the file's text; false when the list is malformed or a colour is not
// in the file (a typo would otherwise pass unnoticed).
bool recolour(std::string& text, const std::string& list, std::string& why) {
    std::string lowered = lower(text);
    std::stringstream pairs(list);
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        auto colon = pair.find(':');
        if (colon == std::string::npos || !parseColour(pair.substr(0, colon)) ||
            !parseColour(pair.substr(colon + 1))) {
            why = "recolour wants #from:#to pairs, not '" + pair + "'";
            return false;
        }
        std::string from = lower(pair.substr(0, colon)), to = pair.substr(colon + 1);
        size_t at = lowered.find(from), found = 0;
        for (; at != std::string::npos; at = lowered.find(from, at + to.size()), ++found) {
            text.replace(at, from.size(), to);
            lowered.replace(at, from.size(), lower(to));
        }
        if (found == 0) {
            why = "recolour: " + from + " is not in the drawing";
            return false;
        }
    }
    return true;
}

}  // namespace

bool renderSvg(const AssetEntry& e, const std::filesystem::path& assets, Canvas& canvas, std::string& why) {
    const std::string name = e.option("file");
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
        why = "svg needs file=PATH under assets/";
        return false;
    }
    std::ifstream in(assets / name, std::ios::binary);
    if (!in) {
        why = "cannot read " + name;
        return false;
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    if (auto list = e.option("recolour"); !list.empty() && !recolour(text, list, why)) return false;

    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, decltype(&g_object_unref)> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error),
        g_object_unref);
    if (!handle) {
        why = name + ": " + (error ? error->message : "not an SVG drawing");
        if (error) g_error_free(error);
        return false;
    }
    RsvgRectangle viewport{0, 0, static_cast<double>(canvas.width()), static_cast<double>(canvas.height())};
    if (!rsvg_handle_render_document(handle.get(), canvas.context(), &viewport, &error)) {
        why = name + ": " + (error ? error->message : "cannot render");
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace wendlow::tools
