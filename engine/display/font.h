#pragma once
// Fonts by name and the library that opens and measures them; what a header naming a font or an alignment
// needs without the display tree.

#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

enum class TextAlign { Left, Center, Right };

// The system fonts, copied into the resource folder at build time (nothing is read from system paths).
inline constexpr const char* kSystemFontFile = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldSystemFontFile = "fonts/DejaVuSans-Bold.ttf";

// A font by name: "" is the system font, "bold" the bold system font, anything else a TTF file in the
// resource directory ("FredokaOne-Regular" finds "FredokaOne-Regular.ttf"), falling back to the system font.
struct FontSpec {
    std::string name;
    static FontSpec system() { return {""}; }
    static FontSpec bold() { return {"bold"}; }
};

struct TextLayout {
    std::vector<std::string> lines;
    double width = 0, height = 0;  // content units
    double lineHeight = 0;
};

// Opens TTF fonts (SDL2_ttf) once per name and pixel size and lays text out in lines.
class FontLibrary {
  public:
    explicit FontLibrary(std::string resourceDir);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font to draw with; never null unless no font file exists at all.
    _TTF_Font* open(const FontSpec& font, int pixelSize);
    // Breaks at spaces to fit wrapWidth (0: only at newlines) and measures each line.
    TextLayout layout(const std::string& text, const FontSpec& font, double size, double wrapWidth);
    std::string pathFor(const FontSpec& font) const;

  private:
    std::string systemFontPath() const;

    std::string resourceDir_;
    struct Entry;
    std::vector<std::unique_ptr<Entry>> fonts_;
    bool ttfReady_ = false;
};

}  // namespace engine
