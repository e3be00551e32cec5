// WinAds: the interstitial every win offers once, either before the win screen or
// when the player moves on from it, by the remote cycle "number_win_after_inters"
// wins without and "number_win_before_inters" wins with an interstitial first.
#pragma once

namespace base {

struct WinAds {
    static constexpr float kDelayAfterShownBefore = 0.35f;
    static constexpr float kDelayAfterShownOnNext = 0.25f;

    /// Counts a win into GameManager::winNumberCount, starting the cycle again after
    /// the last win of it.
    static void CountWin();
    /// At the victory: shows the "game_win" interstitial when this win takes it
    /// before the win screen; true when one was shown.
    static bool OfferBeforeWinScreen();
    /// When the player moves on: shows it when this win takes it on moving on.
    static bool OfferOnNext();
};

}  // namespace base
