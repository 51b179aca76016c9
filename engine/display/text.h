/*
 * Holds a string with its font, size and wrap width, and takes both width() and height() from the
 * one TextLayout that layout() returns. The layout is kept in layout_, which is mutable because
 * layout() is const. The font library is shared, so it lives at least as long as this object.
 */
#pragma once
// Text objects, laid out by the font library.

#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/font.h"

namespace engine {

class Text : public DisplayObject {
  public:
    Text(std::shared_ptr<FontLibrary> fonts, std::string text, FontSpec font, double size,
         double wrapWidth = 0, TextAlign align = TextAlign::Left);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const FontSpec& font() const { return font_; }
    void setFont(FontSpec font);
    double size() const { return size_; }
    void setSize(double size);
    double wrapWidth() const { return wrapWidth_; }
    void setWrapWidth(double w);
    TextAlign align = TextAlign::Left;

    double width() const override { return layout().width; }
    double height() const override { return layout().height; }
    const TextLayout& layout() const;
    // Non-owning: the pointer is good only while something, such as this object, still holds the
    // library.
    FontLibrary* fonts() const { return fonts_.get(); }

  private:
    std::shared_ptr<FontLibrary> fonts_;
    std::string text_;
    FontSpec font_;
    double size_;
    double wrapWidth_;
    mutable std::optional<TextLayout> layout_;
};

}  // namespace engine
