/*
 * Looks up a button theme by exact, case-sensitive name and fills in its colours, corner radius
 * and system font; an unmatched name gives nullopt, so the caller must choose a fallback.
 */
#include "engine/widgets/button_theme.h"

namespace engine {

std::optional<ButtonTheme> buttonThemeNamed(std::string_view name) {
    if (name == "widget_theme_android") {
        ButtonTheme theme;
        theme.name = name;
        theme.fill = Color::rgb255(221, 221, 221);
        theme.overFill = Color::rgb255(51, 181, 229);
        theme.cornerRadius = 3;
        theme.labelColor = Color::rgb255(34, 34, 34);
        theme.labelOverColor = Color::rgb255(255, 255, 255);
        theme.font = FontSpec::system();
        return theme;
    }
    return std::nullopt;
}

}  // namespace engine
