/*
 * Builds the tween that one preset describes. CreateTweener calls Build, which checks the type and
 * target, finds the component and picks a getter and setter for the animated property; ease,
 * relative and from are applied to the result afterwards. The getters and setters hold Ref handles
 * and test them on use, so a target destroyed mid-tween is skipped. Rotation and typewriter text
 * have their own builders because their values cannot simply be interpolated from the current one
 * to the end. Configuration errors throw while building, before anything is animated.
 */
#include "ui/tween/TweenerPreset.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Text.h"
#include "ui/tween/TweenEaseExtensions.h"

using engine::core::ErrorPrefix;

namespace ui::tween {

using engine::core::Color;
using engine::core::Quaternion;
using engine::core::Ref;
using engine::core::Vector2;
using engine::core::Vector3;
using engine::tween::Tween;
using engine::tween::TweenManager;

namespace {

std::string Label(const TweenerPreset& preset) {
    return ErrorPrefix<TweenerPreset>() + "'" + preset.name + "'";
}

// Looks the component up while the tween is being built, so a missing one is reported with preset,
// type and object name. The returned Ref is live at that moment, which Build and Typewriter rely
// on when they dereference it directly.
template <class C>
Ref<C> Need(const TweenerPreset& preset, engine::scene::GameObject& object, const char* what) {
    C* component = object.GetComponent<C>();
    if (!component)
        throw std::invalid_argument(Label(preset) + " (type " +
                                    std::to_string(static_cast<int>(preset.tweenerType)) +
                                    "): the target '" + object.Name() + "' has no " + what);
    return component->template SelfRef<C>();
}

/// A tween of one float read and written through `get`/`set` on a live component.
template <class C>
Tween FloatOf(TweenManager& tweens, Ref<C> ref, float (*get)(const C&), void (*set)(C&, float),
              float end, float duration) {
    return tweens
        .To([ref, get] { return ref ? get(*ref.Get()) : 0.0f; },
            [ref, set](float v) {
                if (C* c = ref.Get())
                    set(*c, v);
            },
            end, duration)
        .SetTarget(ref);
}

template <class C>
Tween Vector2Of(TweenManager& tweens, Ref<C> ref, Vector2 (*get)(const C&),
                void (*set)(C&, Vector2), Vector2 end, float duration) {
    return tweens
        .To([ref, get] { return ref ? get(*ref.Get()) : Vector2(); },
            [ref, set](Vector2 v) {
                if (C* c = ref.Get())
                    set(*c, v);
            },
            end, duration)
        .SetTarget(ref);
}

template <class C>
Tween Vector3Of(TweenManager& tweens, Ref<C> ref, Vector3 (*get)(const C&),
                void (*set)(C&, Vector3), Vector3 end, float duration) {
    return tweens
        .To([ref, get] { return ref ? get(*ref.Get()) : Vector3(); },
            [ref, set](Vector3 v) {
                if (C* c = ref.Get())
                    set(*c, v);
            },
            end, duration)
        .SetTarget(ref);
}

using engine::scene::Transform;
using engine::ui::canvas::RectTransform;

/// Number of characters a typewriter reveals in `text`: UTF-8 code points outside markup
/// tags ("<b>", "</color>"), which appear whole so a half-shown text never shows half a tag.
std::size_t VisibleLength(const std::string& text);
/// The first `count` visible characters of `text` with the tags before them and those right
/// after the last one (so a closing tag shows with the letter it closes); empty for 0.
std::string VisiblePrefix(const std::string& text, std::size_t count);

// UTF-8 continuation bytes have the top bits 10. In the two-byte character C3 A9, A9 & C0 gives 80
// and matches, while C3 & C0 gives C0 and does not, so the pair counts as one character.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

/// Byte length of the unit starting at `i`: a whole tag, or one code point.
std::size_t UnitLength(const std::string& text, std::size_t i, bool& isTag) {
    isTag = false;
    // A '<' with no '>' after it falls through and counts as an ordinary character. With one,
    // everything up to it is a tag: in "a<b>c" the unit at index 1 is 3 bytes long and the visible
    // length is 2.
    if (text[i] == '<') {
        std::size_t close = text.find('>', i + 1);
        if (close != std::string::npos) {
            isTag = true;
            return close - i + 1;
        }
    }
    // Starting at 1 means even a malformed byte moves the callers' loops forward, so they end on
    // any input.
    std::size_t n = 1;
    while (i + n < text.size() && IsContinuation(static_cast<unsigned char>(text[i + n])))
        ++n;
    return n;
}

std::size_t VisibleLength(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool tag = false;
        i += UnitLength(text, i, tag);
        if (!tag)
            ++count;
    }
    return count;
}

// The result is a byte prefix of the text, so tags keep their place. For "<b>Hi</b>" a count of 1
// gives "<b>H" and a count of 2 gives the whole text, closing tag included.
std::string VisiblePrefix(const std::string& text, std::size_t count) {
    if (count == 0)
        return {};
    std::size_t shown = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        bool tag = false;
        std::size_t n = UnitLength(text, i, tag);
        if (!tag) {
            // The stop is tested at the next visible character and not right after the last one
            // shown, which is what lets tags following that last one through.
            if (shown == count)
                break;
            ++shown;
        }
        i += n;
    }
    return text.substr(0, i);
}

/// The start angle equal to `start` modulo 360 that lies within 180 degrees of `end`.
float NearestTurn(float start, float end) {
    // fmod keeps the sign of its first argument and stays inside -360..360, so one correction is
    // enough. From 350 to 10 the difference 340 becomes -20 and the start -10: the tween turns 20
    // degrees forward, not 340 back. An exact half turn comes out as +180 from either side, so its
    // start is always above the end.
    float d = std::fmod(start - end, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return end + d;
}

// Chooses how Euler angles become a turn. The modes differ in what the start value is and in
// whether the setter writes absolute angles or a turn added to a stored rotation.
Tween Rotate(TweenManager& tweens, const TweenerPreset& p, Ref<Transform> node) {
    const Vector3 end = p.endValueVector;
    switch (p.rotateMode) {
        // The angles are interpolated as they are, with no shortening: from 0 to 720 makes two
        // full turns, where the Fast mode would make none.
        case RotateMode::FastBeyond360:
            return Vector3Of<Transform>(
                tweens, node, [](const Transform& t) { return t.LocalEulerAngles(); },
                [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); }, end, p.duration);
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd: {
            // The tween runs an added turn from zero; the rotation it is added to is taken when
            // the tween reads its start value.
            auto base = std::make_shared<Quaternion>();
            const bool local = p.rotateMode == RotateMode::LocalAxisAdd;
            return tweens
                .To(
                    [node, base, local] {
                        if (Transform* t = node.Get())
                            *base = local ? t->LocalRotation() : t->Rotation();
                        return Vector3();
                    },
                    [node, base, local](Vector3 added) {
                        Transform* t = node.Get();
                        if (!t)
                            return;
                        // The order of the product decides the axes: with the turn on the right it
                        // is about the node's own axes, on the left about the world's. Each write
                        // starts from the stored base and not from the current rotation, so the
                        // turns do not pile up from frame to frame.
                        if (local)
                            t->SetLocalRotation(*base * Quaternion::Euler(added));
                        else
                            t->SetRotation(Quaternion::Euler(added) * *base);
                    },
                    end, p.duration)
                .SetTarget(node);
        }
        case RotateMode::Fast:
        default: {
            // When the end value is an offset, it says nothing about where the turn stops, so
            // moving the start next to it would be wrong. The getter then returns the angles
            // unchanged.
            const bool relative = p.relative || (p.from && p.fromRelative);
            return tweens
                .To(
                    [node, end, relative] {
                        Transform* t = node.Get();
                        if (!t)
                            return Vector3();
                        Vector3 s = t->LocalEulerAngles();
                        if (relative)
                            return s;
                        // Each axis is shortened on its own. A start of 350 with an end of 10 is
                        // reported as -10, which is the same orientation.
                        return Vector3(NearestTurn(s.x, end.x), NearestTurn(s.y, end.y),
                                       NearestTurn(s.z, end.z));
                    },
                    [node](Vector3 v) {
                        if (Transform* t = node.Get())
                            t->SetLocalEulerAngles(v);
                    },
                    end, p.duration)
                .SetTarget(node);
        }
    }
}

// Animates a progress from 0 to 1 and derives the shown text from it. The full text is read once,
// here, because the setter overwrites the component's text; a text set later is replaced at the
// next step.
Tween Typewriter(TweenManager& tweens, Ref<engine::ui::canvas::Text> text, float duration) {
    const std::string full = text.Get()->GetText();
    const std::size_t length = VisibleLength(full);
    return tweens
        .To([] { return 0.0f; },
            [text, full, length](float progress) {
                auto* t = text.Get();
                if (!t)
                    return;
                // Eases that overshoot can pass a progress outside 0..1, and converting a negative
                // float to an unsigned count would be undefined.
                float clamped = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
                // The small addend absorbs float rounding: a product of 2.99999 shows 3 characters
                // and not 2. With 2 visible characters, a progress of 0.5 gives floor(1.0001) = 1.
                auto count = static_cast<std::size_t>(std::floor(clamped * length + 1e-4f));
                t->SetText(VisiblePrefix(full, count > length ? length : count));
            },
            1.0f, duration)
        .SetTarget(text);
}

// Maps the tweener type to a property and its end value: single-number types use endValue, vector
// types endValueVector and Color endValueColor. Throws std::invalid_argument for an unknown type,
// a missing target or a missing component.
Tween Build(TweenManager& tweens, const TweenerPreset& p) {
    const int type = static_cast<int>(p.tweenerType);
    // Checked on the integer, because the enum can hold a number that names no type. Color serves
    // as the upper bound, so a type added after it has to move this limit.
    if (type < 0 || type > static_cast<int>(TweenerType::Color))
        throw std::invalid_argument("TweenerType '" + std::to_string(type) +
                                    "' is not implemented yet.");
    engine::scene::GameObject* object = p.target.Get();
    if (!object)
        throw std::invalid_argument(Label(p) + " (type " + std::to_string(type) +
                                    ") has no target object");
    auto node = [&] { return object->GetTransform().SelfRef<Transform>(); };
    // Evaluated only in the cases that call it, so an object without a RectTransform is still
    // accepted for the Transform types.
    auto rect = [&] { return Need<RectTransform>(p, *object, "RectTransform"); };
    const float e = p.endValue;
    const Vector3 ev = p.endValueVector;
    const float d = p.duration;
    switch (p.tweenerType) {
        case TweenerType::LocalMoveX:
            return FloatOf<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalPosition().x; },
                [](Transform& t, float v) {
                    // The position is read again at each write and one axis changed, so an X and a
                    // Y tween can run on the same node together without undoing each other. The
                    // other single-axis cases work the same way.
                    Vector3 at = t.LocalPosition();
                    at.x = v;
                    t.SetLocalPosition(at);
                },
                e, d);
        case TweenerType::LocalMoveY:
            return FloatOf<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalPosition().y; },
                [](Transform& t, float v) {
                    Vector3 at = t.LocalPosition();
                    at.y = v;
                    t.SetLocalPosition(at);
                },
                e, d);
        case TweenerType::ScaleUniformly:
            return Vector3Of<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalScale(); },
                [](Transform& t, Vector3 v) { t.SetLocalScale(v); }, Vector3(e, e, e), d);
        case TweenerType::ScaleX:
            return FloatOf<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalScale().x; },
                [](Transform& t, float v) {
                    Vector3 s = t.LocalScale();
                    s.x = v;
                    t.SetLocalScale(s);
                },
                e, d);
        case TweenerType::ScaleY:
            return FloatOf<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalScale().y; },
                [](Transform& t, float v) {
                    Vector3 s = t.LocalScale();
                    s.y = v;
                    t.SetLocalScale(s);
                },
                e, d);
        case TweenerType::AnchorPosX:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.AnchoredPosition().x; },
                [](RectTransform& r, float v) {
                    r.SetAnchoredPosition({v, r.AnchoredPosition().y});
                },
                e, d);
        case TweenerType::AnchorPosY:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.AnchoredPosition().y; },
                [](RectTransform& r, float v) {
                    r.SetAnchoredPosition({r.AnchoredPosition().x, v});
                },
                e, d);
        case TweenerType::PivotX:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.Pivot().x; },
                [](RectTransform& r, float v) {
                    r.SetPivot({v, r.Pivot().y});
                },
                e, d);
        case TweenerType::PivotY:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.Pivot().y; },
                [](RectTransform& r, float v) {
                    r.SetPivot({r.Pivot().x, v});
                },
                e, d);
        case TweenerType::FadeCanvas:
            return FloatOf<engine::ui::canvas::CanvasGroup>(
                tweens, Need<engine::ui::canvas::CanvasGroup>(p, *object, "CanvasGroup"),
                [](const engine::ui::canvas::CanvasGroup& g) { return g.Alpha(); },
                [](engine::ui::canvas::CanvasGroup& g, float v) { g.SetAlpha(v); }, e, d);
        case TweenerType::FadeImage:
        case TweenerType::FadeText: {
            using engine::ui::canvas::Graphic;
            // The exact component type is required, so FadeImage on a text object throws, but the
            // tween then runs on the shared Graphic base and one pair of accessors serves both.
            Ref<Graphic> graphic =
                p.tweenerType == TweenerType::FadeImage
                    ? Need<engine::ui::canvas::Image>(p, *object, "Image").Get()->SelfRef<Graphic>()
                    : Need<engine::ui::canvas::Text>(p, *object, "Text").Get()->SelfRef<Graphic>();
            return FloatOf<Graphic>(
                tweens, graphic, [](const Graphic& g) { return g.Color().a; },
                [](Graphic& g, float v) {
                    // Only alpha is replaced, so a colour changed by other code during the fade is
                    // kept.
                    Color c = g.Color();
                    c.a = v;
                    g.SetColor(c);
                },
                e, d);
        }
        case TweenerType::DoText:
            return Typewriter(tweens, Need<engine::ui::canvas::Text>(p, *object, "Text"), d);
        case TweenerType::LocalMove:
            return Vector3Of<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalPosition(); },
                [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }, ev, d);
        case TweenerType::Scale:
            return Vector3Of<Transform>(
                tweens, node(), [](const Transform& t) { return t.LocalScale(); },
                [](Transform& t, Vector3 v) { t.SetLocalScale(v); }, ev, d);
        case TweenerType::AnchorPos:
            // Only x and y of the preset's vector count for the two-dimensional properties; z is
            // ignored.
            return Vector2Of<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.AnchoredPosition(); },
                [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); }, {ev.x, ev.y}, d);
        case TweenerType::Pivot:
            return Vector2Of<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.Pivot(); },
                [](RectTransform& r, Vector2 v) { r.SetPivot(v); }, {ev.x, ev.y}, d);
        case TweenerType::SizeDelta:
            return Vector2Of<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.SizeDelta(); },
                [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); }, {ev.x, ev.y}, d);
        case TweenerType::SizeDeltaX:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.SizeDelta().x; },
                [](RectTransform& r, float v) {
                    r.SetSizeDelta({v, r.SizeDelta().y});
                },
                e, d);
        case TweenerType::SizeDeltaY:
            return FloatOf<RectTransform>(
                tweens, rect(), [](const RectTransform& r) { return r.SizeDelta().y; },
                [](RectTransform& r, float v) {
                    r.SetSizeDelta({r.SizeDelta().x, v});
                },
                e, d);
        case TweenerType::LocalRotate:
            return Rotate(tweens, p, node());
        // The one case that reads vibrato and elasticity. The vector goes to Punch where the other
        // cases pass an end value.
        case TweenerType::PunchScale: {
            Ref<Transform> n = node();
            return tweens
                .Punch([n] { return n ? n.Get()->LocalScale() : Vector3(); },
                       [n](Vector3 v) {
                           if (Transform* t = n.Get())
                               t->SetLocalScale(v);
                       },
                       ev, d, p.vibrato, p.elasticity)
                .SetTarget(n);
        }
        case TweenerType::Color: {
            using engine::ui::canvas::Graphic;
            // Any Graphic will do here, unlike the fades. The tween writes the whole colour
            // including alpha, so it competes with a fade running on the same object.
            Ref<Graphic> graphic = Need<Graphic>(p, *object, "Graphic (Image or Text)");
            return tweens
                .To([graphic] { return graphic ? graphic.Get()->Color() : Color(); },
                    [graphic](Color c) {
                        if (Graphic* g = graphic.Get())
                            g->SetColor(c);
                    },
                    p.endValueColor, d)
                .SetTarget(graphic);
        }
    }
    // Reached by a number that passes the range check but has no case above.
    throw std::invalid_argument("TweenerType '" + std::to_string(type) +
                                "' is not implemented yet.");
}

}  // namespace

// Ease parameters depend on the ease family: back takes overshoot, elastic amplitude and period,
// and flash reuses the overshoot field as its intensity along with period. Other eases ignore
// these fields. An error from Build passes through to the caller, since no tween exists yet to be
// adjusted.
Tween TweenerPreset::CreateTweener(TweenManager& tweens) const {
    Tween tween = Build(tweens, *this);
    if (TweenEaseExtensions::IsBack(ease))
        tween.SetEase(ease, overshoot);
    else if (TweenEaseExtensions::IsElastic(ease))
        tween.SetEase(ease, amplitude, period);
    else if (TweenEaseExtensions::IsFlash(ease))
        tween.SetEase(ease, overshoot, period);
    else
        tween.SetEase(ease);
    // Rotate has already read relative, from and fromRelative to choose its start angles, so a
    // change to how these flags are applied here needs a matching change there.
    if (relative)
        tween.SetRelative();
    if (from)
        tween.From(fromRelative);
    return tween;
}

// The strings are the field names that preset data is matched against, so renaming a member is
// harmless but changing its string is not.
void TweenerPreset::Describe(engine::assets::TypeBuilder<TweenerPreset>& type) {
    type.Field("name", &TweenerPreset::name)
        .Field("disabled", &TweenerPreset::disabled)
        .Field("tweenerType", &TweenerPreset::tweenerType)
        .Field("target", &TweenerPreset::target)
        .Field("anchor", &TweenerPreset::anchor)
        .Field("insertAt", &TweenerPreset::insertAt)
        .Field("interval", &TweenerPreset::interval)
        .Field("endValue", &TweenerPreset::endValue)
        .Field("endValueVector", &TweenerPreset::endValueVector)
        .Field("endValueColor", &TweenerPreset::endValueColor)
        .Field("relative", &TweenerPreset::relative)
        .Field("vibrato", &TweenerPreset::vibrato)
        .Field("elasticity", &TweenerPreset::elasticity)
        .Field("rotateMode", &TweenerPreset::rotateMode)
        .Field("duration", &TweenerPreset::duration)
        .Field("ease", &TweenerPreset::ease)
        .Field("overshoot", &TweenerPreset::overshoot)
        .Field("amplitude", &TweenerPreset::amplitude)
        .Field("period", &TweenerPreset::period)
        .Field("from", &TweenerPreset::from)
        .Field("fromRelative", &TweenerPreset::fromRelative);
}

}  // namespace ui::tween
