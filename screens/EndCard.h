// EndCard: the plain card that closes a level until the level popups exist: "Level
// complete" with the stars earned and the score, whose button goes on to the next
// level on the map; "Out of moves", whose button takes a life and goes back to the map
// with this level's popup open; or a level that could not be opened, with its message
// and the way back to the map. It lives on its own overlay canvas above everything.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
    /// The level could not be opened: `message` names the file and the problem.
    void ShowLoadError(const std::string& message);
    bool shown() const;

    enum class Mode { None, Win, Lose, LoadError };
    Mode mode() const { return mode_; }
    /// The button: on to the map (the next level after a win, this level's popup after a
    /// loss, taking the life).
    void Leave();

private:
    void Show();
    Mode mode_ = Mode::None;
    bool leaving_ = false;
};

}  // namespace screens
