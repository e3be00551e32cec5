// Consent before advertising: the TCF reading, the device identifier, the flow over
// the consent platform stand-in (form, answer, events, the cached answer of a later
// run), and that no advertisement is requested before consent is settled.
#include "AdsTestSupport.h"
#include "sdk/Md5.h"
#include "services/ads/AdmobConsentHelper.h"

namespace {

using namespace services;
using adstest::AdsRun;
using adstest::QuickSettings;
using svctest::LogCapture;
using svctest::TempDir;

// Builds a vendor string with '0' everywhere but at position 755, counted from one, which is index
// 754. A length of 754 leaves that position out altogether, for the case of a list that ends too
// early.
std::string Vendors(char at755, std::size_t length = 800) {
    std::string s(length, '0');
    if (length >= 755) s[754] = at755;
    return s;
}

struct TcfCase {
    const char* name;
    std::string purposeConsents;
    std::string purposeInterests;
    std::string vendorConsents;
    std::string vendorInterests;
    // Expected answer for advertising of either kind; personalized below asks for more, so it can
    // be false while this is true.
    bool canShowAds;
    bool personalized;
};

class TcfTest : public ::testing::TestWithParam<TcfCase> {};

TEST_P(TcfTest, GoogleMayServeByConsentOrLegitimateInterest) {
    const TcfCase& c = GetParam();
    engine::PrefStore prefs(":memory:");
    // Makes the local store the default one, so the helper reads the strings written below. It has
    // to be taken back before the function ends, because the store is destroyed there.
    engine::PrefStore::SetDefault(&prefs);
    prefs.SetString(AdmobConsentHelper::kPurposeConsents, c.purposeConsents);
    prefs.SetString(AdmobConsentHelper::kPurposeLegitimateInterests, c.purposeInterests);
    prefs.SetString(AdmobConsentHelper::kVendorConsents, c.vendorConsents);
    prefs.SetString(AdmobConsentHelper::kVendorLegitimateInterests, c.vendorInterests);
    EXPECT_EQ(AdmobConsentHelper::CanShowAds(), c.canShowAds);
    EXPECT_EQ(AdmobConsentHelper::CanShowPersonalizedAds(), c.personalized);
    // The strings are still in place, so even the AllConsented case turns to false by the missing
    // preferences alone.
    sdk::AndroidBridge::SetSharedPreferencesAvailable(false);
    EXPECT_FALSE(AdmobConsentHelper::CanShowAds()) << "no shared preferences: no ads";
    // The platform state is shared by all tests in the process; left as it is, later tests would
    // find no preferences.
    sdk::AndroidBridge::Reset();
    engine::PrefStore::SetDefault(nullptr);
}

// StorageOnlyRestByInterest marks the line between the two answers: consent for purpose 1 and
// legitimate interest for the rest permit advertisements, but not personalized ones. Interest
// cannot replace the vendor's consent, as VendorListShorterThan755 shows: each purpose and the
// vendor have interest there, and the answer is still no.
INSTANTIATE_TEST_SUITE_P(
    Strings, TcfTest,
    ::testing::Values(TcfCase{"AllConsented", "1111111111", "", Vendors('1'), "", true, true},
                      TcfCase{"VendorRefusedNoInterest", "1111111111", "", Vendors('0'), "", false,
                              false},
                      TcfCase{"VendorListShorterThan755", "1111111111", "1111111111",
                              Vendors('1', 754), Vendors('1'), false, false},
                      TcfCase{"StorageOnlyRestByInterest", "1000000000", "0111111111", Vendors('1'),
                              Vendors('1'), true, false},
                      TcfCase{"InterestWithoutVendorInterest", "1000000000", "0111111111",
                              Vendors('1'), Vendors('0'), false, false},
                      TcfCase{"NoStorageConsent", "0111111111", "0111111111", Vendors('1'),
                              Vendors('1'), false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Positions count from one as in the consent strings, so position 1 is index 0. Position 0 and
// positions past the end read as not given instead of failing.
TEST(TcfTest, HasAttributeReadsOneBasedPositions) {
    EXPECT_TRUE(AdmobConsentHelper::HasAttribute("101", 1));
    EXPECT_FALSE(AdmobConsentHelper::HasAttribute("101", 2));
    EXPECT_TRUE(AdmobConsentHelper::HasAttribute("101", 3));
    EXPECT_FALSE(AdmobConsentHelper::HasAttribute("101", 4)) << "past the end";
    EXPECT_FALSE(AdmobConsentHelper::HasAttribute("", 1));
    EXPECT_FALSE(AdmobConsentHelper::HasAttribute("1", 0));
}

TEST(DeviceIdTest, TheAndroidIdentifierHashedUpperCase) {
    EXPECT_EQ(sdk::Md5HexUpper(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(sdk::Md5HexUpper("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    sdk::AndroidBridge::SetAndroidId("abc");
    // The identifier is hashed, so the result is the MD5 of "abc" in upper-case hexadecimal.
    EXPECT_EQ(AdmobConsentHelper::GetDeviceID(), "900150983CD24FB0D6963F7D28E17F72");
    sdk::AndroidBridge::SetAndroidId(std::nullopt);
    // A missing identifier gives an empty result and not the hash of an empty text, which is the
    // first value checked above.
    EXPECT_EQ(AdmobConsentHelper::GetDeviceID(), "") << "an identifier refused by the platform";
    sdk::AndroidBridge::Reset();
}

// Every advertisement request of the run came after the consent was answered.
void ExpectRequestsAfter(AdsRun& run, const sdk::EventRow& answer) {
    const auto requests = run.Rows("ad_network", "request");
    // Without any request the loop below would check nothing and pass.
    ASSERT_FALSE(requests.empty());
    // Event identifiers grow in the order of writing, so a greater one means a later event.
    for (const sdk::EventRow& r : requests) EXPECT_GT(r.id, answer.id) << r.parameters;
}

TEST(ConsentFlowTest, AnAcceptedFormIsReportedCachedAndNotAskedAgain) {
    TempDir dir;
    // A file instead of memory, because the second run has to find what the first one stored.
    const std::string prefs = dir.File("prefs.db");
    {
        // The inner block ends the first run, as leaving the app would, before the second opens
        // the same preferences.
        AdsRun run(QuickSettings(), prefs);
        run.StepUntil([&] { return run.consent().formShowing(); });
        EXPECT_FALSE(run.admob().ConsentReady());
        EXPECT_TRUE(run.Rows("ad_network").empty()) << "nothing before the answer";
        // Five more seconds without an answer show that no time limit lets requests through while
        // the form is open.
        run.StepSeconds(5);
        EXPECT_TRUE(run.Rows("ad_network").empty()) << "the form waits for the player";
        run.consent().Answer(true);
        run.WaitLoaded();
        EXPECT_EQ(run.sink.consent, (std::vector<std::string>{"cmp_impression", "confirm_consent",
                                                              "cmp_user_consent"}));
        const auto property = run.Rows("analytics", "set_user_property");
        bool consentStatus = false;
        for (const auto& p : property)
            consentStatus |= p.parameters.find("\" consent\"") != std::string::npos;
        EXPECT_TRUE(consentStatus) << "consent_status is \" consent\"";
        EXPECT_TRUE(AdmobConsentHelper::CanShowAds());
        ExpectRequestsAfter(run, run.Rows("consent_platform", "answer").at(0));
    }
    {
        AdsRun run(QuickSettings(), prefs);
        // No answer is given in this run, so loading can succeed only with the stored consent.
        run.WaitLoaded();
        EXPECT_TRUE(run.Rows("consent_platform").empty()) << "the cached answer skips the platform";
        EXPECT_TRUE(run.sink.consent.empty());
    }
}

TEST(ConsentFlowTest, ARefusalIsReportedAndStillSettlesConsent) {
    AdsRun run;
    run.AnswerConsent(false);
    // Ready means that the question is settled, not that it was answered with yes; the check of
    // CanShowAds below still says no.
    run.StepUntil([&] { return run.admob().ConsentReady(); });
    EXPECT_EQ(run.sink.consent, (std::vector<std::string>{"cmp_impression", "confirm_consent",
                                                          "cmp_user_do_not_consent"}));
    EXPECT_FALSE(AdmobConsentHelper::CanShowAds());
    // A refusal is stored as ten purposes set to '0', so it can be told from an answer that was
    // never given.
    EXPECT_EQ(engine::PrefStore::Default().GetString(AdmobConsentHelper::kPurposeConsents),
              "0000000000");
}

TEST(ConsentFlowTest, NotRequiredIsReadyWithoutAFormOrEvents) {
    ServiceSettings settings = QuickSettings();
    // Together with the next setting this puts the device outside the region where consent is
    // required, so the platform has no form to show.
    settings.ads.consent.deviceInEea = false;
    settings.ads.consent.testDevice = false;
    AdsRun run(settings);
    run.WaitLoaded();
    EXPECT_TRUE(run.Rows("consent_platform", "show_form").empty());
    EXPECT_TRUE(run.sink.consent.empty());
    EXPECT_EQ(run.consent().GetConsentStatus(), sdk::ConsentStatus::NotRequired);
}

TEST(ConsentFlowTest, AFailedUpdateKeepsTheAdapterNotReadyUntilALaterFlowSucceeds) {
    LogCapture log;
    ServiceSettings settings = QuickSettings();
    settings.ads.consentMode = sdk::ConsentPlatformMode::Offline;
    AdsRun run(settings);
    // Long enough to show that the failure does not clear up by itself, and longer than the 30 s
    // after which a return to the app asks again.
    run.StepSeconds(40);
    EXPECT_TRUE(log.Has("consent update failed"));
    EXPECT_FALSE(run.admob().ConsentReady());
    EXPECT_FALSE(run.admob().networkStarted());
    EXPECT_TRUE(run.Rows("ad_network").empty()) << "no request without consent";

    // Back online: returning to the app after 30 s asks again.
    run.consent().SetMode(sdk::ConsentPlatformMode::Normal);
    // Losing and regaining the focus is what starts the new flow; the platform being back online
    // is not noticed without it.
    run.runtime.SetFocused(false);
    run.runtime.SetFocused(true);
    run.AnswerConsent(true);
    run.WaitLoaded();
    // Covers the whole run: the failed attempt led to no request either.
    ExpectRequestsAfter(run, run.Rows("consent_platform", "answer").at(0));
}

}  // namespace
