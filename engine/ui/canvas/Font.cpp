/*
 * Turns a TrueType file into white RGBA atlases and places lines of text from them. Load reads the
 * whole file and checks it; Atlas rasterises the codepoint range once per clamped pixel size and
 * keeps the result in the font for later calls. Measure and Place look glyphs up in that atlas by
 * codepoint, which is the form DecodeUtf8 produces from UTF-8 text.
 */
#include "engine/ui/canvas/Font.h"

#include "engine/platform/files/Files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Private copy of the rasteriser: static linkage keeps it from clashing with anyone else's.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/core/ErrorText.h"

using engine::core::ErrorPrefix;

namespace engine::ui::canvas {

std::shared_ptr<Font> Font::Load(const std::string& path) {
    if (!platform::files::Files::Exists(path))
        throw std::runtime_error(ErrorPrefix<Font>() + "can't read " + path);
    std::string bytes;
    try {
        bytes = platform::files::Files::ReadAll(path);
    } catch (const platform::files::FileError& e) {
        throw std::runtime_error(ErrorPrefix<Font>() + "can't read " + path + ": " + e.what());
    }
    auto font = std::make_shared<Font>();
    font->_path = path;
    // The font keeps the file's bytes because Atlas parses them again for each new size.
    font->_data.assign(bytes.begin(), bytes.end());
    stbtt_fontinfo info;
    // The length test comes first: stb receives only a pointer and can't tell where a short file
    // ends.
    if (font->_data.size() < 12 || stbtt_GetFontOffsetForIndex(font->_data.data(), 0) < 0 ||
        !stbtt_InitFont(&info, font->_data.data(), 0))
        throw std::runtime_error(ErrorPrefix<Font>() + "not a usable TrueType font: " + path);
    return font;
}

const FontAtlas& Font::Atlas(int pixelSize) {
    // Clamping before the lookup makes out-of-range sizes share an atlas: 2 is kept under 4, 300
    // under 256.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto it = _atlases.find(pixelSize);
    if (it != _atlases.end())
        return *it->second;

    auto atlas = std::make_unique<FontAtlas>();
    atlas->_pixelSize = pixelSize;
    stbtt_fontinfo info;
    stbtt_InitFont(&info, _data.data(), 0);
    float scale = stbtt_ScaleForPixelHeight(&info, float(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->_ascent = ascent * scale;
    // stb gives the descent as negative below the baseline; LineHeight adds it as a positive
    // distance.
    atlas->_descent = -descent * scale;
    atlas->_lineGap = gap * scale;

    // The glyphs' boxes (with the packer's one-texel gap) bound the area any atlas needs, so
    // the search starts at the first side that can hold them: every smaller one would be
    // packed, rasterising glyphs, only to fail.
    long area = 0;
    for (int c = FIRST_CODEPOINT; c < FIRST_CODEPOINT + CODEPOINT_COUNT; ++c) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, c, scale, scale, &x0, &y0, &x1, &y1);
        // A 10 by 12 box counts as 11 * 13 = 143 texels; an empty one, such as a space, as 1.
        area += long(x1 - x0 + 1) * long(y1 - y0 + 1);
    }
    std::vector<stbtt_packedchar> packed(CODEPOINT_COUNT);
    std::vector<unsigned char> bitmap;
    int side = 128;
    // For an area of 20000, 128 * 128 = 16384 is too small, so the search starts at 256.
    while (side < 4096 && long(side) * side < area)
        side *= 2;
    for (;; side *= 2) {
        bitmap.assign(std::size_t(side) * side, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr))
            throw std::runtime_error(ErrorPrefix<Font>() + "can't pack " + _path);
        stbtt_PackSetOversampling(&pc, 1, 1);
        int ok = stbtt_PackFontRange(&pc, _data.data(), 0, float(pixelSize), FIRST_CODEPOINT,
                                     CODEPOINT_COUNT, packed.data());
        stbtt_PackEnd(&pc);
        if (ok)
            break;
        // Tested after the attempt, so a side of 4096 is still tried before giving up.
        if (side >= 4096)
            throw std::runtime_error(ErrorPrefix<Font>() + "atlas too large for size " +
                                     std::to_string(pixelSize) + ": " + _path);
    }
    auto image = std::make_shared<render::Image>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::size_t i = (std::size_t(y) * side + x) * 4;
            image->Rgba[i] = image->Rgba[i + 1] = image->Rgba[i + 2] = 255;
            image->Rgba[i + 3] = bitmap[std::size_t(y) * side + x];
        }
    atlas->_image = image;
    atlas->_glyphs.reserve(CODEPOINT_COUNT);
    for (int i = 0; i < CODEPOINT_COUNT; ++i) {
        float px = 0, py = 0;
        stbtt_aligned_quad q;
        // The call moves px on by the advance, so both start at 0 for each glyph and the quad
        // stays relative to the pen. The last argument 0 keeps fractional offsets. A quad from y
        // -10 to 2 is stored as -2 to 10.
        stbtt_GetPackedQuad(packed.data(), side, side, i, &px, &py, &q, 0);
        // stb's y runs down from the baseline and its t down from the atlas's top row.
        atlas->_glyphs.push_back({q.x0, -q.y1, q.x1, -q.y0, q.s0, 1.0f - q.t1, q.s1, 1.0f - q.t0,
                                  packed[std::size_t(i)].xadvance});
    }
    // The map holds pointers, so a returned atlas stays where it is when other sizes are added.
    return *_atlases.emplace(pixelSize, std::move(atlas)).first->second;
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(char32_t c) const {
    // The table has no entry outside the range, so '?' stands in; 'A' (65) is at index 33.
    if (c < char32_t(Font::FIRST_CODEPOINT) ||
        c >= char32_t(Font::FIRST_CODEPOINT + Font::CODEPOINT_COUNT))
        c = U'?';
    return _glyphs[std::size_t(c) - Font::FIRST_CODEPOINT];
}

float FontAtlas::Measure(std::u32string_view line) const {
    float w = 0;
    for (char32_t c : line)
        w += GlyphFor(c).Advance;
    return w;
}

void FontAtlas::Place(std::u32string_view line, core::Vector2 pen,
                      std::vector<PlacedGlyph>& out) const {
    for (char32_t c : line) {
        const Glyph& g = GlyphFor(c);
        // Glyphs with an empty box, such as a space, give no quad but still move the pen.
        if (g.X1 > g.X0 && g.Y1 > g.Y0)
            out.push_back({Rect{pen.x + g.X0, pen.y + g.Y0, g.X1 - g.X0, g.Y1 - g.Y0},
                           Rect{g.U0, g.V0, g.U1 - g.U0, g.V1 - g.V0}});
        pen.x += g.Advance;
    }
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte
        // and one U+FFFD.
        if (len == 0 || i + std::size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1F, leaving 3; the loop then
        // makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto n = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((n >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        out.push_back(ok ? c : char32_t(0xFFFD));
        // After a bad sequence only the lead byte is skipped, so the byte that broke it is decoded
        // itself: C3 41 gives U+FFFD, then 'A'.
        i += ok ? std::size_t(len) : 1;
    }
    return out;
}

}  // namespace engine::ui::canvas
