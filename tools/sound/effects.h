#pragma once
// The synthesised effects, by name: each a small recipe of noise, filters, struck partials and voices.

#include <optional>
#include <string>
#include <vector>

namespace wendlow::tools::sound {

struct EffectRequest {
    std::string name;
    int variant = 1;     // a different take of the same sound (another bird, another giggle)
    double seconds = 0;  // sustained sounds: the loop's length
    bool loop = false;   // the end runs on into the start
};

// Samples peaking at -3 dBFS (steady tones a little lower, at an RMS of -10 dBFS), or nullopt for an
// unknown name.
std::optional<std::vector<float>> makeEffect(const EffectRequest& request);
// Whether the recipe is a sustained texture that needs a length (and may loop).
bool isSustained(const std::string& name);
std::vector<std::string> effectNames();

}  // namespace wendlow::tools::sound
