// EndCard: the plain card that closes a level until the level popups exist: "Level
// complete" with the stars earned and the score, or "Out of moves", over a dimmed
// board, with one button that plays the level again (the level scene is loaded
// anew). It lives on its own overlay canvas above everything else.
#pragma once

#include <array>
#include <cstdint>

#include "engine/runtime/Behaviour.h"

namespace engine {
class Button;
class FadeGroup;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace screens {

class EndCard : public engine::Behaviour {
public:
    static constexpr float kFadeTime = 0.25f;
    static constexpr float kPopTime = 0.4f;
    static constexpr float kStarPopDelay = 0.3f;
    static constexpr float kStarPopInterval = 0.25f;

    /// Builds the card, hidden, on its own canvas of `scene`.
    static EndCard* Build(engine::Scene& scene);

    engine::FadeGroup* group = nullptr;
    engine::RectTransform* panel = nullptr;
    engine::Text* title = nullptr;
    engine::Text* detail = nullptr;
    std::array<engine::Image*, 3> stars{};
    engine::Button* button = nullptr;
    engine::Text* buttonLabel = nullptr;

    /// "Level complete" with `starCount` stars and the score.
    void ShowWin(int starCount, std::int32_t score);
    /// "Out of moves" (a forced loss reads "Level failed").
    void ShowLose(bool forceGameOver);
    bool shown() const;
    /// The button: loads the level scene again.
    void Restart();

private:
    void Show();
    bool restarting_ = false;
    bool won_ = false;
};

}  // namespace screens
