/*
 * Measures text and breaks it into lines, with SDL_ttf fonts that the library keeps open until it
 * is destroyed. FontLibrary::layout() gets its font from open(), which finds the file through
 * pathFor(), then splits, wraps and measures. Text keeps the result in layout_ and its setters
 * drop it, so the next layout(), also reached through width() and height(), measures afresh.
 * Without a usable font, sizes are estimated from the byte count.
 */
#include "engine/display/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

namespace engine {

namespace {
// Empty lines are kept: "a\n\nb" gives three entries, and empty text gives one, so a layout has at
// least one line. Dropping '\r' makes "\r\n" count as one break.
std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}
}  // namespace

struct FontLibrary::Entry {
    std::string path;
    int pixelSize;
    TTF_Font* font;
};

FontLibrary::FontLibrary(std::string resourceDir) : resourceDir_(std::move(resourceDir)) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
}

FontLibrary::~FontLibrary() {
    for (auto& e : fonts_)
        if (e->font) TTF_CloseFont(e->font);
    // TTF_Quit is left to process exit: other libraries in the process may share SDL_ttf.
}

std::string FontLibrary::systemFontPath() const {
    return (std::filesystem::path(resourceDir_) / kSystemFontFile).string();
}

std::string FontLibrary::pathFor(const FontSpec& font) const {
    if (font.name.empty()) return systemFontPath();
    if (font.name == "bold") return (std::filesystem::path(resourceDir_) / kBoldSystemFontFile).string();
    namespace fs = std::filesystem;
    std::error_code ec;
    // The name is tried as given first, so one that already carries its extension is found too.
    for (const char* ext : {"", ".ttf", ".otf"}) {
        fs::path candidate = fs::path(resourceDir_) / (font.name + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return systemFontPath();
}

TTF_Font* FontLibrary::open(const FontSpec& font, int pixelSize) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::max(1, pixelSize);
    std::string path = pathFor(font);
    // Keyed by the resolved path, so different names that fall back to the system font share one
    // entry. The library owns the returned font; callers must not close it.
    for (auto& e : fonts_)
        if (e->pixelSize == pixelSize && e->path == path) return e->font;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    if (!f && path != systemFontPath()) f = TTF_OpenFont(systemFontPath().c_str(), pixelSize);
    // A failed open is stored as well: its null comes back from the cache and the disk is not
    // tried again.
    fonts_.push_back(std::make_unique<Entry>(Entry{path, pixelSize, f}));
    return f;
}

TextLayout FontLibrary::layout(const std::string& text, const FontSpec& font, double size, double wrapWidth) {
    TextLayout out;
    int pixelSize = static_cast<int>(std::lround(size));
    TTF_Font* f = open(font, pixelSize);
    auto measure = [&](const std::string& s) -> double {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) return w;
        // The estimate counts bytes, not characters: "abcd" at size 10 gives 0.6 * 10 * 4 = 24.
        return 0.6 * size * static_cast<double>(s.size());
    };
    out.lineHeight = f ? TTF_FontLineSkip(f) : std::ceil(size * 1.2);

    for (const std::string& paragraph : splitParagraphs(text)) {
        if (wrapWidth <= 0) {
            out.lines.push_back(paragraph);
            continue;
        }
        // Greedy word wrap; a single word wider than the box stands on its own line.
        std::string line;
        size_t i = 0;
        // The bound includes size() so that an empty paragraph still runs once and yields its
        // empty line. For "aa bb", i goes 0, 3, 6 and the loop ends.
        while (i <= paragraph.size()) {
            size_t space = paragraph.find(' ', i);
            if (space == std::string::npos) space = paragraph.size();
            std::string word = paragraph.substr(i, space - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(candidate) > wrapWidth) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = space + 1;
        }
        out.lines.push_back(line);
    }
    for (const auto& line : out.lines) out.width = std::max(out.width, measure(line));
    // Wrapped text reports the width of its box, however short or long its lines are.
    if (wrapWidth > 0) out.width = wrapWidth;
    out.height = out.lineHeight * static_cast<double>(out.lines.size());
    return out;
}

Text::Text(std::shared_ptr<FontLibrary> fonts, std::string text, FontSpec font, double size, double wrapWidth,
           TextAlign alignment)
    : DisplayObject(Kind::Text),
      align(alignment),
      fonts_(std::move(fonts)),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size),
      wrapWidth_(wrapWidth) {
    fill = Color{1, 1, 1, 1};
}

void Text::setText(std::string text) {
    // Setting the same text again keeps the cached layout and skips the measuring.
    if (text == text_) return;
    text_ = std::move(text);
    // The old layout goes before boundsChanged(), so a size asked for from then on comes from the
    // new text.
    layout_.reset();
    boundsChanged();
}

void Text::setFont(FontSpec font) {
    font_ = std::move(font);
    layout_.reset();
    boundsChanged();
}

void Text::setSize(double size) {
    size_ = size;
    layout_.reset();
    boundsChanged();
}

void Text::setWrapWidth(double w) {
    wrapWidth_ = w;
    layout_.reset();
    boundsChanged();
}

const TextLayout& Text::layout() const {
    if (!layout_) {
        if (fonts_) {
            layout_ = fonts_->layout(text_, font_, size_, wrapWidth_);
        } else {
            // With no font library the text stays one unwrapped line of estimated size.
            layout_ = TextLayout{
                {text_}, 0.6 * size_ * static_cast<double>(text_.size()), size_ * 1.2, size_ * 1.2};
        }
    }
    return *layout_;
}

}  // namespace engine
