#pragma once
// What an image file says about itself in its first bytes: its kind and its size in pixels. Read before a
// file from outside is kept or decoded, so that bytes that are not an image, or an image far larger than
// its use, are refused without decoding it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ImageKind { Png, Jpeg };

struct ImageHeader {
    ImageKind kind = ImageKind::Png;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The header of a PNG (signature and IHDR) or a baseline or progressive JPEG (SOI, then the first
// start-of-frame marker). Anything else, a truncated header or a zero size gives nullopt.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);
// The same, from the first bytes of a file (a missing or unreadable file gives nullopt).
std::optional<ImageHeader> readImageHeaderFile(const std::filesystem::path& path);

// Whether an image of that header fits within maxWidth x maxHeight pixels.
inline bool fitsWithin(const ImageHeader& header, uint32_t maxWidth, uint32_t maxHeight) {
    return header.width <= maxWidth && header.height <= maxHeight;
}

// The largest image a use needs, in pixels on each side: an icon is drawn a few hundred pixels across at
// most, a full-screen picture a screen's worth (the long side of the largest tablet screen).
inline constexpr uint32_t kMaxIconPixels = 512;
inline constexpr uint32_t kMaxScreenPixels = 3072;

// Why a file from outside may not be kept or decoded as an image of at most maxSide x maxSide pixels
// (of the kind `only` when given): "not an image", "not a PNG image" or "<w>x<h> pixels, above <n>";
// nothing when it may.
std::optional<std::string> imageFileRefusal(const std::filesystem::path& path, uint32_t maxSide,
                                            std::optional<ImageKind> only = std::nullopt);

}  // namespace engine
