/*
 * Holds the washing order as plain functions without state: the caller passes the current step,
 * the reported event and the foam counts, and gets back the next step, the item to hint and any
 * bar change. An event that does not fit the current step changes nothing. The two progress
 * functions turn counts into bar fills.
 */
#include "activities/bath/bath_steps.h"

namespace wendlow::bath {

const char* step_name(Step step) {
    switch (step) {
        case Step::Soap:
            return "soap";
        case Step::Shampoo:
            return "shampoo";
        case Step::ShampooDrop:
            return "shampoo_drop";
        case Step::Faucet:
            return "faucet";
        case Step::Plug:
            return "plug";
        case Step::Towel:
            return "towel";
        case Step::End:
            return "end";
    }
    return "";
}

StepChange next_step(Step current, Step event, int soap_count, int shampoo_count) {
    StepChange stay{current, {}, std::nullopt, false};
    switch (current) {
        case Step::Soap:
            if (event != Step::Soap) return stay;
            // The count must already include the new bubble: 49 hints the soap again, 50 moves on
            // to the shampoo.
            if (soap_count >= kSoapTarget) return {Step::Shampoo, "shampoo", std::nullopt, false};
            return {Step::Soap, "soap", std::nullopt, false};
        case Step::Shampoo:
            if (event == Step::Shampoo) return {Step::Shampoo, "shampoo", std::nullopt, false};
            return stay;
        case Step::ShampooDrop:
            if (event != Step::ShampooDrop) return stay;
            if (shampoo_count >= kShampooTarget) return {Step::Faucet, "faucet_button", std::nullopt, false};
            return {Step::ShampooDrop, "shampoo_drop", std::nullopt, false};
        case Step::Faucet:
            // Soap rubbed after the shampoo is done just points the hint at the tap again.
            if (event == Step::Soap) return {Step::Faucet, "faucet_button", std::nullopt, false};
            if (event == Step::Faucet) return {Step::Plug, "plug2", 0.6, true};
            return stay;
        case Step::Plug:
            if (event == Step::Plug) return {Step::Towel, "towel", 0.8, false};
            return stay;
        case Step::Towel:
            if (event == Step::Towel) return {Step::End, {}, 1.0, false};
            return stay;
        case Step::End:
            return stay;
    }
    return stay;
}

double foam_progress(int soap_count, int shampoo_count) {
    // Starting with 0.2 keeps the division in floating point: 25 soap bubbles give 0.1, and both
    // targets met give 0.4. Higher counts are not clamped.
    return 0.2 * soap_count / kSoapTarget + 0.2 * shampoo_count / kShampooTarget;
}

double drying_progress(int dry_points) {
    // Continues from the 0.8 set when the plug is reported: 150 strokes give 0.9 and 300 give 1.0.
    // The caller caps the result.
    return 0.8 + 0.2 * dry_points / 300.0;
}

}  // namespace wendlow::bath
