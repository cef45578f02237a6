#pragma once
// Image: 8-bit RGBA pixels, row 0 at the TOP (as PNG files store them).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine::render {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;  // Width * Height * 4

    Image() = default;
    Image(int width, int height, core::Color fill = core::Color::Clear());

    /// Pixel at (x, y) with y counted from the BOTTOM, like screen positions.
    core::Color At(int x, int yFromBottom) const;
    void Set(int x, int yFromBottom, core::Color c);
};

/// Writes a PNG; throws std::runtime_error "[Image] can't write <path>" on failure.
void WritePng(const Image& image, const std::string& path);
/// Reads a PNG (or any format stb_image knows) as RGBA; throws naming the path.
Image ReadPng(const std::string& path);

}  // namespace engine::render
