#pragma once
// EnumTraits<T>: the list of an enumeration's enumerators (and, where text conversion is
// needed, their names), which C++ cannot enumerate by itself. Specialise next to the enum:
//
//   template <> struct utils::extensions::EnumTraits<EScene> {
//       static constexpr std::array Values{EScene::SplashScene, EScene::MainMenu};
//       static constexpr std::array<std::string_view, 2> Names{"SplashScene", "MainMenu"};
//   };
//
// Names[i] is the name of Values[i].
#include <array>
#include <string_view>

namespace utils::extensions {

template <class T>
struct EnumTraits;

}  // namespace utils::extensions
