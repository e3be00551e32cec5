/*
 * Decides from the stored consent strings whether advertisements, and personalised ones, may be
 * served. Each string is a row of flags in which the character at a 1-based position answers for
 * the purpose or vendor of that number. Every decision takes a new snapshot of the preferences, so
 * a changed consent counts at the next call. When there is no preference store, the reads return
 * the caller's default.
 */
#include "services/ads/AdmobConsentHelper.h"

#include <initializer_list>

#include "engine/prefs/PrefStore.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ConsentPlatform.h"
#include "sdk/Md5.h"

namespace services {
namespace {

using P = DataUsagePurpose;

// One snapshot of the four strings, with the vendor's two flags worked out once so that the
// purpose checks can reuse them.
struct Tcf {
    std::string purposeConsents, purposeLegitimate, vendorConsents, vendorLegitimate;
    bool vendorConsent = false, vendorLegitimateInterest = false;

    static Tcf Read() {
        Tcf t;
        t.purposeConsents = AdmobConsentHelper::GetString(AdmobConsentHelper::kPurposeConsents, "");
        t.purposeLegitimate =
            AdmobConsentHelper::GetString(AdmobConsentHelper::kPurposeLegitimateInterests, "");
        t.vendorConsents = AdmobConsentHelper::GetString(AdmobConsentHelper::kVendorConsents, "");
        t.vendorLegitimate =
            AdmobConsentHelper::GetString(AdmobConsentHelper::kVendorLegitimateInterests, "");
        t.vendorConsent =
            AdmobConsentHelper::HasAttribute(t.vendorConsents, AdmobConsentHelper::GOOGLE_ID);
        t.vendorLegitimateInterest =
            AdmobConsentHelper::HasAttribute(t.vendorLegitimate, AdmobConsentHelper::GOOGLE_ID);
        return t;
    }
    // A purpose flag alone is not enough: the vendor must have consent as well.
    bool Consented(P p) const {
        return vendorConsent &&
               AdmobConsentHelper::HasAttribute(purposeConsents, static_cast<int>(p));
    }
    // Legitimate interest needs both the vendor's flag and the purpose's flag in the interest
    // strings; failing that, ordinary consent can still satisfy the purpose.
    bool ByConsentOrInterest(P p) const {
        const bool interest =
            vendorLegitimateInterest &&
            AdmobConsentHelper::HasAttribute(purposeLegitimate, static_cast<int>(p));
        return interest || Consented(p);
    }
    // Vendor consent is demanded first, even if legitimate interest would cover everything in
    // `either`. Purposes in `byConsent` accept consent only.
    bool Check(std::initializer_list<P> byConsent, std::initializer_list<P> either) const {
        if (!vendorConsent) return false;
        for (P p : byConsent)
            if (!Consented(p)) return false;
        for (P p : either)
            if (!ByConsentOrInterest(p)) return false;
        return true;
    }
};

// At namespace scope the list's backing array lasts as long as the program, so the copies passed
// to Check() stay valid.
constexpr std::initializer_list<P> kEither = {P::selectBasicAds, P::measureAdPerformance,
                                              P::applyMarketResearchToGenerateAudienceInsights,
                                              P::developAndImproveProducts};

}  // namespace

// The bounds tests must precede the access. For "101", index 3 reads offset 2 and gives true,
// while index 0 or 4 gives false without reading.
bool AdmobConsentHelper::HasAttribute(const std::string& input, int index) {
    return index >= 1 && static_cast<int>(input.size()) >= index &&
           input[static_cast<std::size_t>(index - 1)] == '1';
}

// Suppose the vendor has both flags, the purpose consents are "1" and the purpose interests are
// "0100001011". Purpose 1 passes by consent, and 2, 7, 9 and 10 pass by interest, so the result is
// true. CanShowPersonalizedAds() gives false for the same data, because purposes 3 and 4 lie
// beyond the end of "1".
bool AdmobConsentHelper::CanShowAds() {
    return Tcf::Read().Check({P::storeAndAccessInformationOnADevice}, kEither);
}

bool AdmobConsentHelper::CanShowPersonalizedAds() {
    return Tcf::Read().Check({P::storeAndAccessInformationOnADevice,
                              P::createAPersonalisedAdsProfile, P::selectPersonalisedAds},
                             kEither);
}

bool AdmobConsentHelper::IsGDPR() {
    // A missing value reads as 0, that is, as not applying.
    return GetInt(kGdprApplies, 0) == 1;
}

int AdmobConsentHelper::GetInt(const std::string& key, int defaultValue) {
    engine::PrefStore* prefs = sdk::AndroidBridge::DefaultSharedPreferences();
    return prefs ? prefs->GetInt(key, defaultValue) : defaultValue;
}

std::string AdmobConsentHelper::GetString(const std::string& key, const std::string& defaultValue) {
    engine::PrefStore* prefs = sdk::AndroidBridge::DefaultSharedPreferences();
    return prefs ? prefs->GetString(key, defaultValue) : defaultValue;
}

std::map<std::string, std::string> AdmobConsentHelper::GetAll() {
    return {{kPurposeConsents, GetString(kPurposeConsents, "")},
            {kVendorConsents, GetString(kVendorConsents, "")},
            {kVendorLegitimateInterests, GetString(kVendorLegitimateInterests, "")},
            {kPurposeLegitimateInterests, GetString(kPurposeLegitimateInterests, "")},
            {kGdprApplies, std::to_string(GetInt(kGdprApplies, 0))}};
}

std::string AdmobConsentHelper::GetDeviceID() {
    const std::optional<std::string> id = sdk::AndroidBridge::AndroidId();
    // An absent or empty identifier is not hashed, since all such devices would then share one
    // digest.
    if (!id || id->empty()) return "";
    return sdk::Md5HexUpper(*id);
}

void AdmobConsentHelper::Reset() {
    sdk::ConsentPlatform::Default().Reset();
}

}  // namespace services
