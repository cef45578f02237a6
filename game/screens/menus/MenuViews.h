#pragma once
// The views of the menu, result and transition windows. Their fields are set by the UI
// templates (assets/ui/Menu*.json, LevelComplete*.json, GameOver*.json, ConsentPopUp*.json,
// Focus*.json); a controller that needs a field the template left empty fails with a
// std::logic_error naming the controller and the field.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/Text.h"
#include "game/services/sceneloading/EScene.h"
#include "ui/controls/CustomButton.h"
#include "ui/framework/UiView.h"

namespace game::screens::menus {

using game::services::state::EScene;

/// The label of a level on the result screens: the scene's name with every "_" shown as a
/// space ("Level 3"). A value outside EScene is a std::invalid_argument.
std::string LevelLabel(EScene level);

/// The splash screen: its visuals are all template data.
class SplashScreenView : public ui::framework::UiView {
public:
    static void Describe(engine::assets::TypeBuilder<SplashScreenView>& type) {
        type.Base<ui::framework::UiView>();
    }
};

class MainMenuView : public ui::framework::UiView {
public:
    ui::controls::CustomButton* PlayGameButton() const { return PlayGame.Get(); }
    ui::controls::CustomButton* ExitButton() const { return Exit.Get(); }

    static void Describe(engine::assets::TypeBuilder<MainMenuView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("PlayGame", &MainMenuView::PlayGame)
            .Field("Exit", &MainMenuView::Exit);
    }

private:
    engine::core::Ref<ui::controls::CustomButton> PlayGame;
    engine::core::Ref<ui::controls::CustomButton> Exit;
};

class LevelCompleteView : public ui::framework::UiView {
public:
    /// Writes the level's label and activates the view's object.
    void Show(EScene currentLevel);
    using ui::framework::UiView::Show;

    ui::controls::CustomButton* NextLevelButton() const { return NextLevel.Get(); }
    engine::ui::canvas::Text* LevelText() const { return _levelN.Get(); }
    /// Template data only; nothing drives it.
    engine::ui::canvas::CanvasGroup* RootCanvasGroup() const { return _rootCanvasGroup.Get(); }

    static void Describe(engine::assets::TypeBuilder<LevelCompleteView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("_rootCanvasGroup", &LevelCompleteView::_rootCanvasGroup)
            .Field("_levelN", &LevelCompleteView::_levelN)
            .Field("NextLevel", &LevelCompleteView::NextLevel);
    }

private:
    engine::core::Ref<engine::ui::canvas::CanvasGroup> _rootCanvasGroup;
    engine::core::Ref<engine::ui::canvas::Text> _levelN;
    engine::core::Ref<ui::controls::CustomButton> NextLevel;
};

class GameOverView : public ui::framework::UiView {
public:
    /// Writes the level's label and activates the view's object.
    void Show(EScene currentLevel);
    using ui::framework::UiView::Show;

    ui::controls::CustomButton* RestartButton() const { return Restart.Get(); }
    engine::ui::canvas::Text* LevelText() const { return _levelN.Get(); }

    static void Describe(engine::assets::TypeBuilder<GameOverView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("_levelN", &GameOverView::_levelN)
            .Field("Restart", &GameOverView::Restart);
    }

private:
    engine::core::Ref<engine::ui::canvas::Text> _levelN;
    engine::core::Ref<ui::controls::CustomButton> Restart;
};

/// The question pop-up: a title, two answers, the faded group and a touch blocker that is
/// active while the pop-up fades.
class ConsentPopUpTarget : public ui::framework::UiView {
public:
    engine::ui::canvas::Text* TitleText() const { return Title.Get(); }
    ui::controls::CustomButton* YesButton() const { return Yes.Get(); }
    ui::controls::CustomButton* NoButton() const { return No.Get(); }
    engine::ui::canvas::CanvasGroup* Group() const { return canvasGroup.Get(); }
    engine::scene::GameObject* BlockMouse() const { return blockMouse.Get(); }

    static void Describe(engine::assets::TypeBuilder<ConsentPopUpTarget>& type) {
        type.Base<ui::framework::UiView>()
            .Field("Title", &ConsentPopUpTarget::Title)
            .Field("Yes", &ConsentPopUpTarget::Yes)
            .Field("No", &ConsentPopUpTarget::No)
            .Field("canvasGroup", &ConsentPopUpTarget::canvasGroup)
            .Field("blockMouse", &ConsentPopUpTarget::blockMouse);
    }

private:
    engine::core::Ref<engine::ui::canvas::Text> Title;
    engine::core::Ref<ui::controls::CustomButton> Yes;
    engine::core::Ref<ui::controls::CustomButton> No;
    engine::core::Ref<engine::ui::canvas::CanvasGroup> canvasGroup;
    engine::core::Ref<engine::scene::GameObject> blockMouse;
};

/// The dimming backdrop behind focused objects: its own canvas and a full-screen image.
class FocusView : public ui::framework::UiView {
public:
    static constexpr float BACK_ALPHA = 0.75f;
    static constexpr float FADE_DURATION = 0.2f;

    /// Stops the image's running fades, then fades its alpha to BACK_ALPHA (`value`) or 0
    /// over FADE_DURATION seconds and runs `onComplete` (may be empty) at the end. Needs
    /// UseTweens and an image (std::logic_error otherwise).
    void SetActiveBack(bool value, std::function<void()> onComplete = {});
    /// The manager that runs the fades; it must outlive them. Set by the controller.
    void UseTweens(engine::tween::TweenManager& tweens) { _tweens = &tweens; }

    engine::ui::canvas::Canvas* OwnCanvas() const { return canvas.Get(); }
    engine::ui::canvas::Image* BackImage() const { return image.Get(); }

    static void Describe(engine::assets::TypeBuilder<FocusView>& type) {
        type.Base<ui::framework::UiView>()
            .Field("canvas", &FocusView::canvas)
            .Field("image", &FocusView::image);
    }

private:
    engine::core::Ref<engine::ui::canvas::Canvas> canvas;
    engine::core::Ref<engine::ui::canvas::Image> image;
    engine::tween::TweenManager* _tweens = nullptr;
};

}  // namespace game::screens::menus
