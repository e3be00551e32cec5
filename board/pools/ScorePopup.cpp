/*
 * Animates a floating number from elapsed time alone. OnEnable rewinds the clock, Update advances
 * it, and both end in Apply, which works out scale, height and opacity afresh from progress, so a
 * popup enabled again replays from the start. The text is looked up through the first child at
 * every use, and without it the popup changes nothing.
 */
#include "board/pools/ScorePopup.h"

#include <algorithm>
#include <charconv>

#include "board/art/BubbleArt.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/GameObject.h"

namespace board {

engine::TextMesh* ScorePopup::text() const {
    if (transform().childCount() == 0) return nullptr;
    return transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>();
}

void ScorePopup::SetValue(std::int32_t value) {
    engine::TextMesh* t = text();
    if (!t) return;
    // Sixteen characters hold any 32-bit value; the longest, -2147483648, takes 11.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    t->text.assign(buf, end);
}

// Ease-out curve: at k = 0.5 the number has already covered 1 - 0.25 = 75% of the rise.
float ScorePopup::RiseAt(float k) {
    return art::ScoreTextStyle::rise * (1.f - (1.f - k) * (1.f - k));
}

// A display time of zero or less counts as finished, which also avoids the division.
float ScorePopup::progress() const {
    return std::clamp(showTime_ > 0.f ? elapsed_ / showTime_ : 1.f, 0.f, 1.f);
}

engine::Vector2 ScorePopup::TextSize() const {
    const engine::TextMesh* t = text();
    if (!t) return {};
    const float line = static_cast<float>(t->fontSize) * t->characterSize / 100.f;
    const float ring = t->outline ? 2.f * t->outlineWidth / 100.f * t->characterSize : 0.f;
    return {line * kDigitAdvance * static_cast<float>(t->text.size()) + ring,
            line * kLineHeight + ring};
}

void ScorePopup::OnEnable() {
    elapsed_ = 0.f;
    Apply();
}

void ScorePopup::Update() {
    elapsed_ += engine::Time::deltaTime();
    Apply();
}

void ScorePopup::Apply() {
    engine::TextMesh* t = text();
    if (!t) return;
    using Style = art::ScoreTextStyle;
    const float k = progress();
    // Pops in past full size, settles, rises and fades over the last part.
    constexpr float kStart = 0.6f;
    // Scale runs from 0.6 to 1.2 over the first fifth, then back to 1 by k = 0.4: it is 0.9 at k =
    // 0.1 and 1.1 at k = 0.3.
    float pop = k < 0.2f ? kStart + (kPeakScale - kStart) * (k / 0.2f)
                         : kPeakScale - (kPeakScale - 1.f) * std::min(1.f, (k - 0.2f) / 0.2f);
    auto& tr = t->transform();
    tr.SetLocalScale(pop);
    tr.SetLocalPosition({0.f, RiseAt(k)});
    float alpha = k < 0.6f ? 1.f : 1.f - (k - 0.6f) / 0.4f;
    // Starts from the style's alpha, not the current one, so the fade does not compound from tick
    // to tick.
    t->color.a = Style::color.a * alpha;
    t->outlineColor.a = Style::outlineColor.a * alpha;
}

}  // namespace board
