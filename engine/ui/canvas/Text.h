#pragma once
// Text: a string drawn inside the rectangle with a TrueType font (the draw context's default
// font unless Font names another file under the assets folder). FontSize is in canvas units, so
// text scales with the canvas; it is rasterised at the resulting pixel size. Lines break at '\n'
// and, with WrapWords, between words that would overflow the rectangle's width. Alignment places
// the block of lines in the rectangle (rows: upper, middle, lower; columns: left, centre, right).
#include <string>
#include <vector>

#include "engine/ui/canvas/Font.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/UiEnums.h"

namespace engine::ui::canvas {

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    const std::string& FontPath() const { return _font; }
    void SetFontPath(std::string path) { _font = std::move(path); }
    bool WrapWords() const { return _wrapWords; }
    void SetWrapWords(bool w) { _wrapWords = w; }

    /// The glyphs of the current text in screen pixels for the given font and canvas scale.
    std::vector<PlacedGlyph> LayoutGlyphs(Font& font, float scale) const;

    void Populate(UiDrawContext& context, float alpha) const override;

    static void Describe(assets::TypeBuilder<Text>& type) {
        type.Base<Graphic>()
            .Field("_text", &Text::_text)
            .Field("_fontSize", &Text::_fontSize)
            .Field("_alignment", &Text::_alignment)
            .AssetPathField("_font", &Text::_font)
            .Field("_wrapWords", &Text::_wrapWords);
    }

private:
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    std::string _font;
    bool _wrapWords = false;
};

}  // namespace engine::ui::canvas
