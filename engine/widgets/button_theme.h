#pragma once
// Looks for buttons made with a label and no image files.

#include <optional>
#include <string>
#include <string_view>

#include "engine/display/geometry.h"
#include "engine/display/text.h"

namespace engine {

struct ButtonTheme {
    std::string name;
    Color fill, overFill;  // the face at rest and while pressed
    double cornerRadius = 0;
    Color labelColor, labelOverColor;
    FontSpec font;
};

// "widget_theme_android": a light grey rounded face that turns blue while pressed. Unknown names: none.
std::optional<ButtonTheme> buttonThemeNamed(std::string_view name);

}  // namespace engine
