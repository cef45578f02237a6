#pragma once
// Font: a TrueType font read with stb_truetype, rasterised on demand into one atlas per pixel
// size (the codepoints 32..255; others draw as '?'). Atlases are plain RGBA images (white,
// coverage in alpha), so text lays out and rasterises headless; the GL renderer uploads an
// atlas the first time a quad uses it.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/canvas/Rect.h"

namespace engine::ui::canvas {

/// The default UI font (a setting: pass another path to Font::Load or the draw context).
inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// One glyph placed on a line: pixel offsets from the pen on the baseline (y up) and its part
/// of the atlas (v up from the atlas's bottom row, as render::ScreenQuad::Uv).
struct PlacedGlyph {
    Rect Pixels;
    Rect Uv;
};

class FontAtlas {
public:
    int PixelSize() const { return _pixelSize; }
    /// Distance from the baseline up to the top of the tallest glyphs, and down (positive).
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineHeight() const { return _ascent + _descent + _lineGap; }
    const std::shared_ptr<const render::Image>& Image() const { return _image; }

    /// Width of a line of text in pixels.
    float Measure(std::u32string_view line) const;
    /// Appends the glyphs of a line with the pen starting at `pen` (baseline, pixels).
    void Place(std::u32string_view line, core::Vector2 pen, std::vector<PlacedGlyph>& out) const;

private:
    friend class Font;
    struct Glyph {
        float X0, Y0, X1, Y1;  // offsets from the pen, y up
        float U0, V0, U1, V1;  // v up
        float Advance;
    };
    const Glyph& GlyphFor(char32_t c) const;
    int _pixelSize = 0;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    std::vector<Glyph> _glyphs;  // codepoints FIRST_CODEPOINT.. in order
    std::shared_ptr<const render::Image> _image;
};

class Font {
public:
    static constexpr int FIRST_CODEPOINT = 32;
    static constexpr int CODEPOINT_COUNT = 224;

    /// Reads a .ttf file; throws std::runtime_error "[Font] can't read <path>" or
    /// "[Font] not a usable TrueType font: <path>".
    static std::shared_ptr<Font> Load(const std::string& path);

    const std::string& Path() const { return _path; }
    /// The atlas for a pixel size (clamped to 4..256), built on first use.
    const FontAtlas& Atlas(int pixelSize);

private:
    std::string _path;
    std::vector<unsigned char> _data;
    std::map<int, std::unique_ptr<FontAtlas>> _atlases;
};

/// UTF-8 to codepoints; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::ui::canvas
