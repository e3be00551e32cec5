/*
 * Builds a modal card that closes a level, fills it for a win, a loss or a level that failed to
 * open, and carries out what its single button does. Build leaves the card inactive; each of the
 * three filling methods sets the texts, the stars and mode_, then runs the shared Show, which
 * starts the entrance tweens. A tap on the button calls Leave, which reads mode_ to decide what to
 * store before the map scene is loaded.
 */
#include "screens/EndCard.h"

#include <algorithm>
#include <string>

#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/SoundManager.h"
#include "base/WinAds.h"
#include "board/GameController.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "progression/LiveManager.h"
#include "progression/LoadingManager.h"
#include "screens/HudArt.h"
#include "screens/UiKit.h"

namespace screens {
namespace {

constexpr engine::Color kInk{0.30f, 0.20f, 0.55f, 1.f};
constexpr int kCanvasOrder = 100;

}  // namespace

EndCard* EndCard::Build(engine::Scene& scene) {
    engine::GameObject* root = scene.CreateObject("EndCard");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kCanvasOrder;
    auto* card = root->AddComponent<EndCard>();
    card->group = root->AddComponent<engine::FadeGroup>();

    engine::Image* dim = AddImage(root->transform, "Dim", {}, {0.5f, 0.5f}, {}, {100, 100},
                                  {0.04f, 0.02f, 0.10f, 0.62f});
    dim->rectTransform().Stretch();
    dim->raycastTarget = true;  // the board below takes no touches while the card is up

    engine::RectTransform& safe = AddNode(root->transform, "SafeArea", {0.5f, 0.5f}, {}, {});
    safe.gameObject().AddComponent<engine::SafeArea>();

    engine::Image* panel =
        AddImage(safe.transform(), "Panel", HudArt::kCard, {0.5f, 0.5f}, {0, 30}, {600, 540});
    card->panel = &panel->rectTransform();
    engine::Transform& p = panel->transform();

    AddImage(p, "Ribbon", HudArt::kRibbon, {0.5f, 1.f}, {0, 6}, {520, 108});
    card->title = AddText(p, "Title", "", 46, {0.5f, 1.f}, {0, 10}, {500, 80});

    // The middle star sits 22 higher and is 26 larger than its neighbours, so the row reads as an
    // arc.
    const engine::Vector2 starPos[3] = {{-150, 78}, {0, 100}, {150, 78}};
    const float starSize[3] = {124, 150, 124};
    for (int i = 0; i < 3; ++i)
        card->stars[static_cast<std::size_t>(i)] =
            AddImage(p, "Star" + std::to_string(i + 1), HudArt::kStarOff, {0.5f, 0.5f}, starPos[i],
                     {starSize[i], starSize[i]});

    card->detail = AddText(p, "Detail", "", 40, {0.5f, 0.5f}, {0, -45}, {540, 64}, kInk);
    card->detail->outline = false;

    engine::Image* buttonImage =
        AddImage(p, "EndCardButton", HudArt::kButton, {0.5f, 0.5f}, {0, -170}, {340, 108});
    buttonImage->raycastTarget = true;
    card->button = buttonImage->gameObject().AddComponent<engine::Button>();
    // The listener holds a bare pointer to the card. The button hangs below the card's own root,
    // so both belong to one object tree.
    card->button->AddListener([card] { card->Leave(); });
    card->buttonLabel =
        AddText(buttonImage->transform(), "Label", "", 42, {0.5f, 0.5f}, {0, 5}, {320, 70});

    // Switched off last, once the tree is complete. shown() reads this same active flag, so there
    // is no second flag to keep in step.
    root->SetActive(false);
    return card;
}

bool EndCard::shown() const {
    return gameObject().activeSelf();
}

// Undoes what Leave did (leaving_ set, button disabled), so a card that is shown again can be left
// again. Alpha and scale get their start values before the tweens run, otherwise the finished card
// could flash up first.
void EndCard::Show() {
    leaving_ = false;
    if (button) button->interactable = true;
    gameObject().SetActive(true);
    group->alpha = 0.f;
    engine::Tweens::Fade(*group, 1.f, kFadeTime);
    panel->transform().SetLocalScale(0.6f);
    engine::Tweens::Scale(panel->transform(), 1.f, kPopTime).SetEase(engine::Ease::OutBack);
}

void EndCard::ShowWin(int starCount, std::int32_t score) {
    title->text = "Level complete";
    detail->text = "Score " + std::to_string(score);
    buttonLabel->text = "Next";
    mode_ = Mode::Win;
    for (int i = 0; i < 3; ++i) {
        engine::Image* star = stars[static_cast<std::size_t>(i)];
        star->gameObject().SetActive(true);
        // With a starCount of 2, indices 0 and 1 are earned and index 2 stays dark; 0 lights none,
        // and 3 or more lights all of them.
        const bool earned = i < starCount;
        star->sprite = engine::Sprite::Named(earned ? HudArt::kStarOn : HudArt::kStarOff);
        if (!earned) continue;
        star->transform().SetLocalScale(0.f);
        // The stars pop in turn, starting after 0.3, 0.55 and 0.8 seconds, so the last one lands
        // at 1.15. The zero scale set before keeps each star unseen during its delay.
        engine::Tweens::Scale(star->transform(), 1.f, 0.35f)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(kStarPopDelay + kStarPopInterval * float(i));
    }
    Show();
    base::PlaySound(base::TypeAudio::Eff_UIPopupWin);
}

void EndCard::ShowLose(bool forceGameOver) {
    title->text = forceGameOver ? "Level failed" : "Out of moves";
    const board::GameController* board = board::GameController::Instance;
    detail->text =
        "Level " + std::to_string(board ? board->mapID : base::PlayerData::CurrentLevel());
    buttonLabel->text = "Continue";
    mode_ = Mode::Lose;
    // A lost level earns no star, whatever the score reached.
    for (engine::Image* star : stars) {
        star->gameObject().SetActive(true);
        star->sprite = engine::Sprite::Named(HudArt::kStarOff);
        // ShowWin takes earned stars down to scale 0 and leaves the rest to a tween, so full size
        // is set here explicitly.
        star->transform().SetLocalScale(1.f);
    }
    Show();
    base::PlaySound(base::TypeAudio::Eff_UIPopupLose);
}

void EndCard::ShowLoadError(const std::string& message) {
    mode_ = Mode::LoadError;
    title->text = "Level not available";
    detail->text = message;
    detail->fontSize = 26;
    detail->wrap = true;
    // The wrapped message needs a taller box, which reaches into the star row; that is why the
    // stars are hidden below.
    detail->rectTransform().SetSizeDelta({540, 220});
    detail->rectTransform().SetAnchoredPosition({0, 50});
    buttonLabel->text = "Back to map";
    for (engine::Image* star : stars) star->gameObject().SetActive(false);
    Show();
    base::PlaySound(base::TypeAudio::Eff_UIPopupOpen);
}

void EndCard::Leave() {
    // A second call ends here, also during the delay before a postponed load, so one loss takes
    // one life and the map is requested once.
    if (leaving_) return;
    leaving_ = true;
    button->interactable = false;
    base::PlaySound(base::TypeAudio::Eff_ButtonClick);
    // The sound manager outlives the level; the win track must not follow onto the map.
    if (auto* sound = base::SoundManager::Instance) sound->StopSound(base::TypeAudio::BG_Win);
    const board::GameController* board = board::GameController::Instance;
    const int level = board ? board->mapID : base::PlayerData::CurrentLevel();
    // A win on level 41 stores 42, while on MAX_LEVEL the min keeps the number where it is. A load
    // error enters neither branch: it costs no life and leaves the stored level alone.
    if (mode_ == Mode::Win) {
        // The map walks the avatar on to the next level and opens its popup.
        base::PlayerData::CurrentLevel(std::min(level + 1, base::GameDefine::MAX_LEVEL));
        base::GameManager::NEXT_LEVEL = true;
    } else if (mode_ == Mode::Lose) {
        progression::LiveManager::MinusLive();
        base::PlayerData::retryOnLose = true;
    }
    auto load = [] { progression::LoadingManager::Load(base::GameManager::SCENE_SELECTMAP); };
    // The mode is tested first, so OfferOnNext is called only after a win. If it returns true, the
    // load waits kDelayAfterShownOnNext; otherwise the map loads at once.
    if (mode_ != Mode::Win || !base::WinAds::OfferOnNext()) {
        load();
        return;
    }
    engine::Tweens::DelayedCall(base::WinAds::kDelayAfterShownOnNext, load, &gameObject());
}

}  // namespace screens
