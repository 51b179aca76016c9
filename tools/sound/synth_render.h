#pragma once
// Plays a score through FluidSynth with a General MIDI soundfont, into memory (no audio device).

#include <optional>
#include <string>
#include <vector>

#include "tools/sound/score.h"

namespace wendlow::tools::sound {

// Mono samples at kRate: the whole score and then `tailSeconds` more, for the last notes to ring out.
// nullopt with the reason in `error` when the soundfont does not load.
std::optional<std::vector<double>> renderScore(const Score& score, const std::string& soundfont,
                                               double tailSeconds, std::string& error);

}  // namespace wendlow::tools::sound
