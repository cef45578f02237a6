/*
 * Turns level values into label text for the two result views and fades the focus backdrop's
 * image. Both Show methods go through WriteLabel and then activate their object, while
 * SetActiveBack runs on the tween manager given earlier by UseTweens.
 */
#include "game/screens/menus/MenuViews.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorText.h"
#include "game/services/sceneloading/SceneNames.h"

using engine::core::ErrorPrefix;

namespace game::screens::menus {

std::string LevelLabel(EScene level) {
    // The name is copied, so replacing characters leaves the source name as it was.
    std::string label = game::services::sceneloading::SceneName(level);
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

namespace {

void WriteLabel(engine::ui::canvas::Text* text, EScene level, const char* view) {
    if (!text)
        throw std::logic_error(std::string("[") + view + "] view field _levelN is not set");
    text->SetText(LevelLabel(level));
}

}  // namespace

void LevelCompleteView::Show(EScene currentLevel) {
    // Written first, so an unset text field throws while the object is still inactive.
    WriteLabel(_levelN.Get(), currentLevel, "LevelCompleteView");
    GetGameObject().SetActive(true);
}

void GameOverView::Show(EScene currentLevel) {
    WriteLabel(_levelN.Get(), currentLevel, "GameOverView");
    GetGameObject().SetActive(true);
}

void FocusView::SetActiveBack(bool value, std::function<void()> onComplete) {
    if (!_tweens)
        throw std::logic_error(ErrorPrefix<FocusView>() + "SetActiveBack before UseTweens");
    engine::ui::canvas::Image* back = image.Get();
    if (!back)
        throw std::logic_error(ErrorPrefix<FocusView>() + "view field image is not set");
    // Two fades on one image would both write its alpha, so the older one is stopped first.
    _tweens->KillTarget(back);
    auto ref = back->SelfRef<engine::ui::canvas::Image>();
    // Starts from the current alpha: a fade-out interrupted at 0.3 goes from 0.3 up to 0.75, still
    // over the full 0.2 s.
    _tweens
        ->To([ref] { return ref ? ref->Color().a : 0.0f; },
             [ref](float a) {
                 if (!ref)
                     return;
                 // Reads the colour afresh at each step and changes only the alpha, so the tint is
                 // kept.
                 auto c = ref->Color();
                 c.a = a;
                 ref->SetColor(c);
             },
             value ? BACK_ALPHA : 0.0f, FADE_DURATION)
        .SetTarget(back, back->Watch())
        .OnComplete([onComplete = std::move(onComplete)] {
            if (onComplete)
                onComplete();
        });
}

}  // namespace game::screens::menus
