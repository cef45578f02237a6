#pragma once
// UiSoundAttribute: marks a field of a sound-playable class whose control plays an interface
// sound when clicked. C++ has no attributes to find at run time, so a playable lists its
// marked fields itself (IMiboUiSoundPlayable::UiSoundFields).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace utils::audio {

class UiSoundAttribute {
public:
    /// `clip`: the name of the interface sound (folder "Sound/Ui").
    explicit UiSoundAttribute(std::string clip) : _clip(std::move(clip)) {}
    const std::string& Clip() const { return _clip; }

private:
    std::string _clip;
};

/// One marked field as its playable reports it: the field's name, its attribute and the value
/// it holds now (expected to be a selectable control).
struct UiSoundField {
    std::string Name;
    UiSoundAttribute Attribute;
    engine::core::Ref<engine::scene::Component> Value;
};

/// A class whose public fields carry UiSoundAttribute.
class IMiboUiSoundPlayable {
public:
    virtual ~IMiboUiSoundPlayable() = default;
    /// Its marked public fields, in declaration order.
    virtual std::vector<UiSoundField> UiSoundFields() const = 0;
};

}  // namespace utils::audio
