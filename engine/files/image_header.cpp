#include "engine/files/image_header.h"

#include <array>
#include <fstream>
#include <string>

namespace engine {

namespace {

uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<ImageHeader> pngHeader(std::string_view bytes) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The signature, then the IHDR chunk: length 13, type, width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    if (bigEndian(bytes, 8, 4) != 13) return std::nullopt;
    ImageHeader header{ImageKind::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (header.width == 0 || header.height == 0) return std::nullopt;
    return header;
}

// Start-of-frame markers carry the size: C0-CF except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic coding conditions).
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> jpegHeader(std::string_view bytes) {
    if (bytes.size() < 4 || bigEndian(bytes, 0, 2) != 0xFFD8) return std::nullopt;
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        // Markers without a length: TEM, RSTn; the end of the image or its data before a frame is no image.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        uint32_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            ImageHeader header{ImageKind::Jpeg, bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
            if (header.width == 0 || header.height == 0) return std::nullopt;
            return header;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
    if (auto png = pngHeader(bytes)) return png;
    return jpegHeader(bytes);
}

std::optional<ImageHeader> readImageHeaderFile(const std::filesystem::path& path) {
    // A JPEG may carry metadata segments before its frame header; 64 KiB covers what cameras and
    // editors write there.
    constexpr size_t kHeadBytes = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    return readImageHeader(head);
}

std::optional<std::string> imageFileRefusal(const std::filesystem::path& path, uint32_t maxSide,
                                            std::optional<ImageKind> only) {
    auto header = readImageHeaderFile(path);
    if (!header) return "not an image";
    if (only && header->kind != *only)
        return *only == ImageKind::Png ? "not a PNG image" : "not a JPEG image";
    if (!fitsWithin(*header, maxSide, maxSide))
        return std::to_string(header->width) + "x" + std::to_string(header->height) + " pixels, above " +
               std::to_string(maxSide);
    return std::nullopt;
}

}  // namespace engine
