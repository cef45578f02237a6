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
/// The largest picture ReadPng decodes (64 MiB of RGBA).
constexpr long MAX_IMAGE_PIXELS = 4096L * 4096L;
/// Reads a PNG as RGBA; throws naming the path (also for a file over the read limit of Files
/// or a picture of more than MAX_IMAGE_PIXELS).
Image ReadPng(const std::string& path);

}  // namespace engine::render
