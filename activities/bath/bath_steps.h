#pragma once
// The bath's washing sequence: soap the body, pour and rub in the shampoo, turn on the water, pull the
// plug, dry with the towel. The current step only chooses which tool the hint bounces and how far the
// progress bar stands; what the player can do depends on the handlers the room has attached.

#include <optional>
#include <string>

namespace wendlow::bath {

constexpr int kSoapTarget = 50;
constexpr int kShampooTarget = 25;

enum class Step { Soap, Shampoo, ShampooDrop, Faucet, Plug, Towel, End };
// "soap", "shampoo", "shampoo_drop", "faucet", "plug", "towel", "end".
const char* step_name(Step step);

// What one report does to the sequence. With no matching rule the step stays and nothing is hinted.
struct StepChange {
    Step step = Step::Soap;
    std::string hinted;         // the item the hint bounces next; empty: none
    std::optional<double> bar;  // the progress bar's new fill (a 200 ms tween)
    bool arm_plug = false;      // the plug's touch areas become active
    bool changed(Step from) const { return step != from; }
};

// The rule for reporting `event` in `current`, with the counted foam bubbles so far.
StepChange next_step(Step current, Step event, int soap_count, int shampoo_count);

// The bar's fill from the counted foam bubbles, and from the counted towel strokes.
double foam_progress(int soap_count, int shampoo_count);
double drying_progress(int dry_points);

}  // namespace wendlow::bath
