// AdmobConsentHelper: reads the IAB TCF v2 strings the consent platform keeps in the
// device's shared preferences to decide whether Google (vendor 755) may serve
// advertisements, and personalised ones; hashes the device identifier the way the
// platforms name test devices.
#pragma once

#include <map>
#include <string>

namespace services {

enum class DataUsagePurpose {
    storeAndAccessInformationOnADevice = 1,
    selectBasicAds = 2,
    createAPersonalisedAdsProfile = 3,
    selectPersonalisedAds = 4,
    createAPersonalisedContentProfile = 5,
    selectPersonalisedContent = 6,
    measureAdPerformance = 7,
    measureContentPerformance = 8,
    applyMarketResearchToGenerateAudienceInsights = 9,
    developAndImproveProducts = 10,
};

struct AdmobConsentHelper {
    static constexpr int GOOGLE_ID = 755;
    static constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
    static constexpr const char* kVendorConsents = "IABTCF_VendorConsents";
    static constexpr const char* kVendorLegitimateInterests = "IABTCF_VendorLegitimateInterests";
    static constexpr const char* kPurposeLegitimateInterests = "IABTCF_PurposeLegitimateInterests";
    static constexpr const char* kGdprApplies = "IABTCF_gdprApplies";

    /// The string has at least `index` characters and the one at `index` (1-based) is "1".
    static bool HasAttribute(const std::string& input, int index);
    static bool CanShowAds();
    static bool CanShowPersonalizedAds();
    static bool IsGDPR();
    static int GetInt(const std::string& key, int defaultValue);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    /// The five TCF values as text, for the debug panel.
    static std::map<std::string, std::string> GetAll();
    /// MD5 of the Android identifier, 32 upper-case hexadecimal digits; "" on any error.
    static std::string GetDeviceID();
    static void Reset();
};

}  // namespace services
