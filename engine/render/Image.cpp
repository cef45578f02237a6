/*
 * Holds 8-bit RGBA pictures in memory and moves them to and from PNG files through the stb
 * libraries. Colours are floats at the interface and bytes in the buffer, so a stored colour comes
 * back rounded to a step of 1/255. Pixel access counts y from the bottom while buffer and files
 * start at the top; At and Set do the flip.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/platform/files/Files.h"

// Static linkage keeps these copies private, whoever else in the program uses stb.
#define STBIW_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::render {

namespace {
// Clamping comes before the cast, so values outside 0..1 saturate instead of wrapping; 0.5 gives
// 127.5, which lround takes to 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Image::Image(int width, int height, core::Color fill) : Width(width), Height(height) {
    if (width < 0 || height < 0)
        throw std::runtime_error(ErrorPrefix<Image>() + "negative size");
    // Each factor is widened before multiplying, so the byte count isn't computed in int, where a
    // large picture would overflow.
    Rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < Rgba.size(); i += 4) {
        Rgba[i] = Byte(fill.r);
        Rgba[i + 1] = Byte(fill.g);
        Rgba[i + 2] = Byte(fill.b);
        Rgba[i + 3] = Byte(fill.a);
    }
}

core::Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return core::Color::Clear();
    // In a picture 3 wide and 4 high, (1, 0) lies in stored row 3, at byte (3 * 3 + 1) * 4 = 40.
    std::size_t i = (std::size_t(Height - 1 - y) * std::size_t(Width) + std::size_t(x)) * 4;
    return {Rgba[i] / 255.0f, Rgba[i + 1] / 255.0f, Rgba[i + 2] / 255.0f, Rgba[i + 3] / 255.0f};
}

void Image::Set(int x, int y, core::Color c) {
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return;
    std::size_t i = (std::size_t(Height - 1 - y) * std::size_t(Width) + std::size_t(x)) * 4;
    Rgba[i] = Byte(c.r);
    Rgba[i + 1] = Byte(c.g);
    Rgba[i + 2] = Byte(c.b);
    Rgba[i + 3] = Byte(c.a);
}

void WritePng(const Image& image, const std::string& path) {
    // stb reads Width * Height * 4 bytes through a bare pointer, so a buffer that disagrees with
    // the public size fields has to be stopped here.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Rgba.size() != std::size_t(image.Width) * std::size_t(image.Height) * 4)
        throw std::runtime_error(ErrorPrefix<Image>() + "can't write " + path +
                                 ": the image is empty");
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Rgba.data(),
                        image.Width * 4))
        throw std::runtime_error(ErrorPrefix<Image>() + "can't write " + path);
}

Image ReadPng(const std::string& path) {
    std::string bytes;
    try {
        bytes = platform::files::Files::ReadAll(path);
    } catch (const platform::files::FileError& e) {
        throw std::runtime_error(ErrorPrefix<Image>() + "can't read " + path + ": " + e.what());
    }
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    // A small file may claim a huge picture; its size is known before anything is decoded.
    if (stbi_info_from_memory(encoded, length, &w, &h, &n) &&
        double(w) * double(h) > double(MAX_IMAGE_PIXELS))
        throw std::runtime_error(ErrorPrefix<Image>() + path + " is " + std::to_string(w) + " x " +
                                 std::to_string(h) + " pixels, more than the limit of " +
                                 std::to_string(MAX_IMAGE_PIXELS));
    // A header stb can't parse skips the limit check above and fails here, where stb has a reason
    // to give. The 4 asks for RGBA whatever the file holds; n only receives the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(encoded, length, &w, &h, &n, 4);
    if (!data)
        throw std::runtime_error(ErrorPrefix<Image>() + "can't read " + path + ": " +
                                 stbi_failure_reason());
    Image img;
    img.Width = w;
    img.Height = h;
    img.Rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    // The decoded buffer belongs to stb, so it is released once the pixels are copied.
    stbi_image_free(data);
    return img;
}

}  // namespace engine::render
