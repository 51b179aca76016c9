#pragma once
// The on-screen text console of the developers, drawn in front of everything. It fills from the visible
// bottom edge up like a terminal and drops the lines that scroll above its height.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

struct App;

// What start() may replace; unset fields keep the console's values.
struct ConsoleOptions {
    std::optional<double> height;
    std::optional<engine::Color> font_color;
    std::optional<double> font_size;
    std::optional<bool> terminal;
};

class Console {
  public:
    explicit Console(App& app);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Starts afresh: takes the given options, clears the screen and enables printing.
    void start(const ConsoleOptions& options = {});
    // Disables printing and removes every line and the group.
    void stop();
    // One line "> text", wrapped to the visible width, in the given colour (else font_color).
    // Nothing while not enabled.
    void print(const std::string& text, std::optional<engine::Color> colour = std::nullopt);
    // The system information block; device and advertising identifiers are shown as placeholders.
    void info();

    // Lines whose top lies higher than this above the visible bottom edge are removed.
    double console_height = 0;  // the visible height when made
    bool enabled = false;
    engine::Color font_color{0, 1, 0, 1};
    double font_size = 8;
    bool terminal = false;  // also log every line
    std::shared_ptr<engine::Group> group;
    std::vector<std::shared_ptr<engine::Text>> lines;  // oldest first

  private:
    App& app_;
};

}  // namespace wendlow
