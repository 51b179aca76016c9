#pragma once
// Generated sounds: a tone with an envelope, written as Ogg Vorbis (libvorbisenc) or WAV by file extension.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/asset_manifest.h"

namespace wendlow::tools {

constexpr int kSampleRate = 22050;

// Mono samples in -1..1 for a sound entry: tone=HZ length=MS, wave=sine|square|triangle|noise (sine),
// to=HZ (a glide to that pitch), notes=N (the tone repeated as N short notes, for tunes and jingles).
std::vector<float> synthesize(const AssetEntry& entry);

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples);
bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples);

}  // namespace wendlow::tools
