/*
 * Turns a string into glyph quads. Populate asks the context for the font, LayoutGlyphs picks the
 * atlas for the scaled pixel size, BreakLines splits the decoded text by that atlas's
 * measurements, and the atlas places the lines from top to bottom. Layout and drawing must use the
 * same atlas size, since the glyphs' texture coordinates refer to its image.
 */
#include "engine/ui/canvas/Text.h"

#include <cmath>

#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/UiDrawContext.h"

namespace engine::ui::canvas {

namespace {

std::vector<std::u32string> BreakLines(const std::u32string& text, const FontAtlas& atlas,
                                       bool wrap, float width) {
    std::vector<std::u32string> lines;
    std::u32string current;
    auto flush = [&] {
        lines.push_back(current);
        current.clear();
    };
    std::size_t i = 0;
    while (i <= text.size()) {
        // The end of the text counts as a line break, so the last line is flushed here too; "a\n"
        // gives "a" and an empty line.
        if (i == text.size() || text[i] == U'\n') {
            flush();
            ++i;
            if (i > text.size())
                break;
            continue;
        }
        if (!wrap) {
            current.push_back(text[i++]);
            continue;
        }
        // Take the next word with the spaces before it.
        std::size_t j = i;
        while (j < text.size() && text[j] == U' ')
            ++j;
        while (j < text.size() && text[j] != U' ' && text[j] != U'\n')
            ++j;
        std::u32string word = text.substr(i, j - i);
        // Nothing is measured while the line is empty, so a word wider than the rectangle stays
        // whole and overflows. For "aa bb" where only "aa" fits, " bb" starts a new line and loses
        // its space.
        if (!current.empty() && atlas.Measure(current + word) > width) {
            flush();
            std::size_t k = 0;
            while (k < word.size() && word[k] == U' ')
                ++k;
            word.erase(0, k);
        }
        current += word;
        i = j;
    }
    return lines;
}

}  // namespace

std::vector<PlacedGlyph> Text::LayoutGlyphs(Font& font, float scale) const {
    std::vector<PlacedGlyph> out;
    RectTransform* rt = GetRectTransform();
    if (!rt || _text.empty())
        return out;
    const FontAtlas& atlas = font.Atlas(int(std::lround(float(_fontSize) * scale)));
    Rect r = rt->WorldBounds();
    auto lines = BreakLines(DecodeUtf8(_text), atlas, _wrapWords, r.Width);
    // Relies on TextAnchor counting three columns per row: 5 gives column 2 and row 1, right and
    // middle.
    const int column = int(_alignment) % 3;
    const int row = int(_alignment) / 3;
    float lineHeight = atlas.LineHeight();
    // In the middle row a rectangle 100 high and a block of 40 put the top at r.Y + 70, with 30
    // free above and below.
    float blockHeight = lineHeight * float(lines.size());
    // Baseline of the first line.
    float top = row == 0 ? r.Y + r.Height
                         : (row == 1 ? r.Y + (r.Height + blockHeight) * 0.5f : r.Y + blockHeight);
    float baseline = top - atlas.Ascent();
    for (const auto& line : lines) {
        float w = atlas.Measure(line);
        float x =
            column == 0 ? r.X : (column == 1 ? r.X + (r.Width - w) * 0.5f : r.X + r.Width - w);
        // Whole pixels keep the glyphs crisp.
        atlas.Place(line, core::Vector2(std::round(x), std::round(baseline)), out);
        baseline -= lineHeight;
    }
    return out;
}

void Text::Populate(UiDrawContext& ctx, float alpha) const {
    core::Color color = DrawColor(alpha);
    if (color.a <= 0.0f || _text.empty())
        return;
    Font* font = ctx.GetFont(_font);
    if (!font)
        return;
    auto glyphs = LayoutGlyphs(*font, ctx.Scale());
    if (glyphs.empty())
        return;
    const auto& image = font->Atlas(int(std::lround(float(_fontSize) * ctx.Scale()))).Image();
    for (const PlacedGlyph& g : glyphs)
        ctx.AddQuad(g.Pixels, color, image, g.Uv);
}

}  // namespace engine::ui::canvas
