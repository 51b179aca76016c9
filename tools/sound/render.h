#pragma once
// Turns the manifest's sound lines into files: synthesised effects, scores played through the General MIDI
// synthesiser, and the plain tones, written as Ogg Vorbis or WAV by the file's extension.
//
//   sound PATH effect=NAME [variant=N] [length=MS loop=1]      a recipe of tools/sound/effects.cpp
//   sound PATH score=sound/FILE.score [loop=1] [mix=music]     a score of assets/sound/
//   sound PATH tone=HZ length=MS [wave=...] [to=HZ] [notes=N]  a plain tone

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/asset_manifest.h"

namespace wendlow::tools::sound {

// Loudness: effects peak at -3 dBFS; music sits about 10 dB under the effects' RMS.
constexpr double kEffectPeakDb = -3;
constexpr double kMusicRmsDb = -27;
// No written file peaks above this, whatever the encoder adds.
constexpr double kMaxFilePeakDb = -1.5;

// The samples of one entry, or nullopt with the reason in `error`.
std::optional<std::vector<float>> renderSound(const AssetEntry& entry, const std::filesystem::path& assets,
                                              const std::string& soundfont, std::string& error);

// Renders and writes every sound entry into `out`, several at once. False when any fails (each failure
// is printed with its manifest line).
bool makeSounds(const std::vector<AssetEntry>& entries, const std::filesystem::path& assets,
                const std::filesystem::path& out, const std::string& soundfont);

}  // namespace wendlow::tools::sound
