/*
 * Turns an image into quads for the draw context, in screen pixels taken from the RectTransform's
 * world bounds. A Filled image crops its rectangle and its texture coordinates by the same
 * fraction, a Sliced one is cut into up to nine quads, and the rest become one stretched quad.
 * FilledScreenRect and Populate share FillSpan, so the area and the texture stay in step.
 */
#include "engine/ui/canvas/Image.h"

#include <algorithm>

#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/UiDrawContext.h"

namespace engine::ui::canvas {

namespace {

// The part [from, from + amount] of a unit span, counted from the origin side.
void FillSpan(float amount, bool fromFar, float& start, float& length) {
    // An amount of 0.25 gives start 0 from the near side, or start 0.75 from the far side, with
    // length 0.25 in both cases.
    length = amount;
    start = fromFar ? 1.0f - amount : 0.0f;
}

}  // namespace

Rect Image::FilledScreenRect() const {
    RectTransform* rt = GetRectTransform();
    if (!rt)
        return Rect{};
    Rect r = rt->WorldBounds();
    if (_type != ImageType::Filled)
        return r;
    float s, l;
    FillSpan(FillAmount(), _fillOrigin == 1, s, l);
    if (_fillMethod == FillMethod::Horizontal)
        return Rect{r.X + r.Width * s, r.Y, r.Width * l, r.Height};
    return Rect{r.X, r.Y + r.Height * s, r.Width, r.Height * l};
}

void Image::Populate(UiDrawContext& ctx, float alpha) const {
    RectTransform* rt = GetRectTransform();
    if (!rt)
        return;
    core::Color color = DrawColor(alpha);
    if (color.a <= 0.0f)
        return;
    const std::string& sprite = ActiveSprite();
    std::shared_ptr<const render::Image> tex = sprite.empty() ? nullptr : ctx.Sprite(sprite);
    Rect r = rt->WorldBounds();
    if (_type == ImageType::Filled) {
        if (FillAmount() <= 0.0f)
            return;
        float s, l;
        FillSpan(FillAmount(), _fillOrigin == 1, s, l);
        Rect uv = _fillMethod == FillMethod::Horizontal ? Rect{s, 0, l, 1} : Rect{0, s, 1, l};
        ctx.AddQuad(FilledScreenRect(), color, tex, uv);
        return;
    }
    // Without a loaded sprite a sliced image falls through to the plain quad at the end; the size
    // tests keep the divisions by Width and Height below from hitting zero.
    if (_type == ImageType::Sliced && tex && tex->Width > 0 && tex->Height > 0) {
        // Borders keep their size in canvas units; when they do not fit, they shrink together.
        float scale = ctx.Scale();
        float bl = _borderMin.x * scale, bb = _borderMin.y * scale;
        float br = _borderMax.x * scale, bt = _borderMax.y * scale;
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5, and the
        // middle column, left without width, is skipped below.
        if (bl + br > r.Width && bl + br > 0) {
            float k = r.Width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bb + bt > r.Height && bb + bt > 0) {
            float k = r.Height / (bb + bt);
            bb *= k;
            bt *= k;
        }
        const float xs[4] = {r.X, r.X + bl, r.X + r.Width - br, r.X + r.Width};
        const float ys[4] = {r.Y, r.Y + bb, r.Y + r.Height - bt, r.Y + r.Height};
        // Texture cuts use the unscaled borders, so a shrunken border still shows its whole strip
        // of the sprite.
        const float us[4] = {0, _borderMin.x / tex->Width, 1 - _borderMax.x / tex->Width, 1};
        const float vs[4] = {0, _borderMin.y / tex->Height, 1 - _borderMax.y / tex->Height, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Rect px{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                if (px.Width <= 0 || px.Height <= 0)
                    continue;
                ctx.AddQuad(px, color, tex,
                            Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
            }
        return;
    }
    ctx.AddQuad(r, color, tex);
}

}  // namespace engine::ui::canvas
