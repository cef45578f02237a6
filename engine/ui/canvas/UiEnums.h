#pragma once
// How the UI enums appear in UI template files: by name ("Filled", "MiddleCenter",
// "Explicit"), so templates read as what they mean and a misspelt value fails the load with
// the names that would have worked. NamedUiEnum<E> holds the names of one enum;
// the enums live here so their codecs are declared wherever the enums are.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/TypeRegistry.h"

namespace engine::ui::canvas {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
/// How ScaleWithScreenSize meets a screen of another shape than the reference: blend the two
/// ratios, or take the smaller (Expand: the whole reference layout fits, the canvas grows along
/// the longer side) or the larger (Shrink: the reference layout fills, cut along one side).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

/// Specialised per enum with `static constexpr std::array<std::pair<E, std::string_view>, N>
/// Names`.
template <class E>
struct NamedUiEnum;

template <>
struct NamedUiEnum<ImageType> {
    static constexpr std::array<std::pair<ImageType, std::string_view>, 3> Names{
        {{ImageType::Simple, "Simple"},
         {ImageType::Sliced, "Sliced"},
         {ImageType::Filled, "Filled"}}};
};
template <>
struct NamedUiEnum<FillMethod> {
    static constexpr std::array<std::pair<FillMethod, std::string_view>, 2> Names{
        {{FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}}};
};
template <>
struct NamedUiEnum<ScaleMode> {
    static constexpr std::array<std::pair<ScaleMode, std::string_view>, 2> Names{
        {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
         {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}}};
};
template <>
struct NamedUiEnum<ScreenMatchMode> {
    static constexpr std::array<std::pair<ScreenMatchMode, std::string_view>, 3> Names{
        {{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
         {ScreenMatchMode::Expand, "Expand"},
         {ScreenMatchMode::Shrink, "Shrink"}}};
};
template <>
struct NamedUiEnum<TextAnchor> {
    static constexpr std::array<std::pair<TextAnchor, std::string_view>, 9> Names{
        {{TextAnchor::UpperLeft, "UpperLeft"},
         {TextAnchor::UpperCenter, "UpperCenter"},
         {TextAnchor::UpperRight, "UpperRight"},
         {TextAnchor::MiddleLeft, "MiddleLeft"},
         {TextAnchor::MiddleCenter, "MiddleCenter"},
         {TextAnchor::MiddleRight, "MiddleRight"},
         {TextAnchor::LowerLeft, "LowerLeft"},
         {TextAnchor::LowerCenter, "LowerCenter"},
         {TextAnchor::LowerRight, "LowerRight"}}};
};

template <class E>
std::string UiEnumNames() {
    std::string all;
    for (const auto& [value, name] : NamedUiEnum<E>::Names)
        all += (all.empty() ? "" : ", ") + std::string(name);
    return all;
}

}  // namespace engine::ui::canvas

namespace engine::assets {

/// The codec of an enum with NamedUiEnum names; each enum gets an explicit specialisation
/// deriving from it (explicit ones win over the registry's integer form of enums).
template <class E>
struct NamedUiEnumCodec : PlainCopy<E> {
    static void Read(const nlohmann::json& v, E& out, ReadContext& ctx) {
        if (!v.is_string())
            ctx.Fail("expected one of " + ui::canvas::UiEnumNames<E>() + ", found " +
                     Impl::JsonKind(v));
        const std::string& s = v.get_ref<const std::string&>();
        for (const auto& [value, name] : ui::canvas::NamedUiEnum<E>::Names)
            if (name == s) {
                out = value;
                return;
            }
        ctx.Fail("unknown value \"" + s + "\" (one of " + ui::canvas::UiEnumNames<E>() + ")");
    }
};

template <>
struct FieldCodec<ui::canvas::ImageType> : NamedUiEnumCodec<ui::canvas::ImageType> {};
template <>
struct FieldCodec<ui::canvas::FillMethod> : NamedUiEnumCodec<ui::canvas::FillMethod> {};
template <>
struct FieldCodec<ui::canvas::ScaleMode> : NamedUiEnumCodec<ui::canvas::ScaleMode> {};
template <>
struct FieldCodec<ui::canvas::ScreenMatchMode> : NamedUiEnumCodec<ui::canvas::ScreenMatchMode> {};
template <>
struct FieldCodec<ui::canvas::TextAnchor> : NamedUiEnumCodec<ui::canvas::TextAnchor> {};

}  // namespace engine::assets
