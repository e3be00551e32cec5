/*
 * Counts wins in a remotely configured cycle and uses the count to choose which of two moments
 * offers the interstitial, so CountWin must run before either offer.
 */
#include "base/WinAds.h"

#include "base/GameManager.h"
#include "base/TG_AdManager.h"
#include "services/config/RemoteConfigHelper.h"

namespace base {
namespace {

int WinsWithout() {
    return static_cast<int>(services::RemoteConfigHelper::GetValueInt("number_win_after_inters"));
}

bool Offer() {
    return TG_AdManager::ads && TG_AdManager::ads->ShowIntertitial(TG_AdManager::kGameWin, nullptr);
}

}  // namespace

void WinAds::CountWin() {
    // With 2 wins without and 1 before, the cycle is 3: counts 1 and 2 offer on moving on, 3
    // offers before the win screen, and the next win returns to 1.
    const int cycle =
        WinsWithout() +
        static_cast<int>(services::RemoteConfigHelper::GetValueInt("number_win_before_inters"));
    GameManager::winNumberCount += 1;
    if (GameManager::winNumberCount > cycle) GameManager::winNumberCount = 1;
}

bool WinAds::OfferBeforeWinScreen() {
    return GameManager::winNumberCount > WinsWithout() && Offer();
}

bool WinAds::OfferOnNext() {
    return GameManager::winNumberCount <= WinsWithout() && Offer();
}

}  // namespace base
