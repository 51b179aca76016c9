#pragma once
// The first bytes of image files, for code that reads only an image's header before keeping or decoding it.

#include <cstdint>
#include <string>

namespace wendlow::testing {

// A PNG signature and IHDR chunk of that size (RGBA, 8 bits), without any image data.
inline std::string pngHeaderBytes(uint32_t width, uint32_t height, uint32_t ihdrLength = 13) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto word = [&](uint32_t v) {
        for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>((v >> shift) & 255));
    };
    word(ihdrLength);
    s += "IHDR";
    word(width);
    word(height);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

}  // namespace wendlow::testing
