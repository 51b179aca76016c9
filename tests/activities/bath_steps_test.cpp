// The washing sequence's rules: which report moves which step on, what it hints and where the bar goes.

#include <gtest/gtest.h>

#include "activities/bath/bath_steps.h"

namespace wendlow::bath {
namespace {

// Checks the washing rules as a plain table, with no scene or clock: each row feeds next_step a
// current step, a reported step and the soap and shampoo counts, then names the step, hint, bar
// value and plug flag it must give back. An empty bar means that the change carries no bar value,
// which differs from 0. The progress formulas are checked apart from the table.
struct Row {
    Step current, event;
    int soap, shampoo;
    Step next;
    const char* hinted;
    std::optional<double> bar;
    bool armPlug;
};

TEST(BathSteps, EveryRuleAndTheReportsThatMatchNone) {
    // The counts sit on both sides of each threshold: 49 soaps keep the step and 50 move it to
    // Shampoo, 24 strokes keep ShampooDrop and 25 move it to Faucet.
    const Row rows[] = {
        {Step::Soap, Step::Soap, 49, 0, Step::Soap, "soap", {}, false},
        {Step::Soap, Step::Soap, 50, 0, Step::Shampoo, "shampoo", {}, false},
        {Step::Faucet, Step::Soap, 50, 25, Step::Faucet, "faucet_button", {}, false},
        {Step::Shampoo, Step::Shampoo, 50, 0, Step::Shampoo, "shampoo", {}, false},
        {Step::ShampooDrop, Step::ShampooDrop, 50, 24, Step::ShampooDrop, "shampoo_drop", {}, false},
        {Step::ShampooDrop, Step::ShampooDrop, 50, 25, Step::Faucet, "faucet_button", {}, false},
        {Step::Faucet, Step::Faucet, 50, 25, Step::Plug, "plug2", 0.6, true},
        {Step::Plug, Step::Plug, 50, 25, Step::Towel, "towel", 0.8, false},
        {Step::Towel, Step::Towel, 50, 25, Step::End, "", 1.0, false},
        // No rule: the step stays and nothing is hinted.
        {Step::Shampoo, Step::Soap, 50, 0, Step::Shampoo, "", {}, false},
        {Step::ShampooDrop, Step::Soap, 50, 3, Step::ShampooDrop, "", {}, false},
        {Step::Plug, Step::Soap, 50, 25, Step::Plug, "", {}, false},
        {Step::Soap, Step::Faucet, 10, 0, Step::Soap, "", {}, false},
        {Step::Plug, Step::Faucet, 50, 25, Step::Plug, "", {}, false},
        {Step::End, Step::Towel, 50, 25, Step::End, "", {}, false},
    };
    for (const Row& row : rows) {
        const StepChange c = next_step(row.current, row.event, row.soap, row.shampoo);
        SCOPED_TRACE(std::string(step_name(row.current)) + " + " + step_name(row.event));
        EXPECT_EQ(c.step, row.next);
        EXPECT_EQ(c.hinted, row.hinted);
        EXPECT_EQ(c.bar, row.bar);
        EXPECT_EQ(c.arm_plug, row.armPlug);
    }
}

TEST(BathSteps, ProgressFromFoamAndStrokes) {
    // A full count of either foam adds 0.2 to the bar. Drying goes on from the 0.8 set at the
    // plug: 150 of 300 strokes give 0.8 + 0.2 / 2 = 0.9.
    EXPECT_DOUBLE_EQ(foam_progress(50, 0), 0.2);
    EXPECT_DOUBLE_EQ(foam_progress(50, 25), 0.4);
    EXPECT_DOUBLE_EQ(drying_progress(150), 0.9);
}

}  // namespace
}  // namespace wendlow::bath
