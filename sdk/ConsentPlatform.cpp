/*
 * Simulates the consent flow in three steps. Update works out whether the region needs consent and
 * so whether a form exists, LoadConsentForm hands out a form tied to this platform, and showing
 * that form opens the view, whose buttons come back through Answer. Update has to finish before a
 * load is requested, since no form is available until then. The pending dismissal callback doubles
 * as the flag that a form is showing, and the final status is kept in the shared preferences.
 */
#include "sdk/ConsentPlatform.h"

#include <algorithm>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "sdk/AndroidBridge.h"
#include "sdk/ConsentFormView.h"
#include "sdk/DefaultSlot.h"
#include "sdk/EventLog.h"
#include "sdk/Md5.h"
#include "sdk/StandInDelivery.h"

namespace sdk {
namespace {

constexpr const char* kService = "consent_platform";
// Reset deletes exactly these keys, so a key added to WriteTcf belongs here too.
constexpr const char* kTcfKeys[] = {"IABTCF_PurposeConsents", "IABTCF_VendorConsents",
                                    "IABTCF_VendorLegitimateInterests",
                                    "IABTCF_PurposeLegitimateInterests", "IABTCF_gdprApplies"};

// The debug geography applies to test devices only.
bool IsTestDevice(const std::vector<std::string>& ids, bool emulator) {
    // An emulator matches by the word "SIMULATOR"; otherwise the upper-case MD5 of the Android id
    // must be listed. The comparison is case-sensitive, and a device without an id does not match.
    if (emulator && std::find(ids.begin(), ids.end(), "SIMULATOR") != ids.end()) return true;
    const std::optional<std::string> id = AndroidBridge::AndroidId();
    return id && std::find(ids.begin(), ids.end(), Md5HexUpper(*id)) != ids.end();
}

}  // namespace

const char* NameOf(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

void ConsentForm::Show(std::function<void(std::optional<FormError>)> dismissed) {
    // LoadConsentForm sets the platform; on a form made elsewhere Show does nothing and the
    // callback does not run.
    if (platform_) platform_->ShowForm(std::move(dismissed));
}

ConsentPlatform::ConsentPlatform(ConsentPlatformSettings settings)
    : settings_(std::move(settings)) {}

ConsentPlatform::~ConsentPlatform() {
    // The slot and the view both hold plain pointers to this object, so both are cleared before it
    // goes.
    DefaultSlot<ConsentPlatform>::Forget(this);
    if (ConsentFormView* view = ConsentFormView::Instance()) view->Detach(this);
}

ConsentPlatform& ConsentPlatform::Default() {
    return DefaultSlot<ConsentPlatform>::Get();
}

void ConsentPlatform::SetDefault(ConsentPlatform* platform) {
    DefaultSlot<ConsentPlatform>::Set(platform);
}

void ConsentPlatform::Log(const std::string& event, const std::string& result) {
    EventLog::Default().Append(kService, event, {EventParam::Text("result", result)});
}

ConsentStatus ConsentPlatform::GetConsentStatus() const {
    if (updated_) return status_;
    // Before an update the platform answers what it kept from an earlier run.
    engine::PrefStore* prefs = AndroidBridge::DefaultSharedPreferences();
    const int stored = prefs ? prefs->GetInt(kStatusKey, 0) : 0;
    // Only a stored Obtained counts. A missing key reads as 0, and any other number also gives
    // Unknown until an update has succeeded.
    return stored == static_cast<int>(ConsentStatus::Obtained) ? ConsentStatus::Obtained
                                                               : ConsentStatus::Unknown;
}

void ConsentPlatform::Update(const ConsentRequestParameters& request, Done done) {
    const ConsentDebugSettings& debug = request.consentDebugSettings;
    bool eea = settings_.deviceInEea;
    // The debug geography overrides deviceInEea for test devices alone. With deviceInEea true,
    // NotEEA requested and "SIMULATOR" listed on an emulator, eea becomes false and the update
    // ends in NotRequired.
    if (debug.debugGeography != DebugGeography::Disabled &&
        IsTestDevice(debug.testDeviceHashedIds, settings_.testDevice))
        eea = debug.debugGeography == DebugGeography::EEA;
    const bool offline = mode_ == ConsentPlatformMode::Offline;
    Log("update", std::string(eea ? "geography EEA" : "geography outside EEA") +
                      (request.tagForUnderAgeOfConsent ? ", under age" : ""));
    // Geography and offline mode are fixed at the call, so a SetMode during the wait has no effect
    // on this request. The stored status is read at delivery and includes an answer given
    // meanwhile.
    DeliverLater(settings_.updateSeconds, alive_, {}, [this, eea, offline, done] {
        if (offline) {
            // A failed update withdraws the form but keeps updated_ and status_, so the result of
            // an earlier successful update still stands.
            formAvailable_ = false;
            Log("update_done", "failed: network error");
            if (done) done(FormError{2, "Error making request: network unavailable"});
            return;
        }
        updated_ = true;
        engine::PrefStore* prefs = AndroidBridge::DefaultSharedPreferences();
        const bool obtained =
            prefs && prefs->GetInt(kStatusKey, 0) == static_cast<int>(ConsentStatus::Obtained);
        status_ = !eea ? ConsentStatus::NotRequired
                       : (obtained ? ConsentStatus::Obtained : ConsentStatus::Required);
        // The form stays available in the EEA even when consent is already obtained, which lets
        // the user change the choice.
        formAvailable_ = eea;
        if (!eea && prefs) prefs->SetInt("IABTCF_gdprApplies", 0);
        Log("update_done", std::string("status ") + NameOf(status_) +
                               (formAvailable_ ? ", form available" : ", no form"));
        if (done) done(std::nullopt);
    });
}

void ConsentPlatform::LoadConsentForm(FormLoaded done) {
    Log("load_form", "requested");
    // Decided at the call, not at delivery. With the default delays, a load requested 0.2 s after
    // Update arrives at 0.5 s, after the update's 0.4 s, and still fails.
    const bool fail = mode_ == ConsentPlatformMode::FormError || !formAvailable_;
    DeliverLater(settings_.loadSeconds, alive_, {}, [this, fail, done] {
        if (fail) {
            Log("load_form_done", "failed");
            if (done) done(nullptr, FormError{1, "No consent form could be loaded"});
            return;
        }
        auto form = std::make_shared<ConsentForm>();
        form->platform_ = this;
        Log("load_form_done", std::string("loaded, status ") + NameOf(status_));
        if (done) done(form, std::nullopt);
    });
}

void ConsentPlatform::ShowForm(Done dismissed) {
    if (dismissed_) {
        Log("show_form", "failed: a form is already showing");
        // The refusal is queued like the other answers; the form already showing keeps its own
        // callback.
        DeliverLater(0.0, alive_, {}, [dismissed] {
            if (dismissed) dismissed(FormError{3, "A consent form is already showing"});
        });
        return;
    }
    // An empty callback is replaced by one that does nothing, because an empty dismissed_ would
    // mean that no form is showing and Answer would ignore the press.
    dismissed_ = dismissed ? std::move(dismissed) : [](std::optional<FormError>) {};
    Log("show_form", "shown");
    ConsentFormView::Open(*this);
}

void ConsentPlatform::Answer(bool consent) {
    if (!dismissed_) return;
    Done dismissed = std::move(dismissed_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // formShowing could stay true and block the next form.
    dismissed_ = nullptr;
    WriteTcf(consent);
    // Obtained means that the user answered, whichever button was pressed; the choice itself is in
    // the TCF strings.
    status_ = ConsentStatus::Obtained;
    updated_ = true;
    if (engine::PrefStore* prefs = AndroidBridge::DefaultSharedPreferences())
        prefs->SetInt(kStatusKey, static_cast<int>(ConsentStatus::Obtained));
    Log("answer", consent ? "consent" : "do not consent");
    ConsentFormView::Close();
    DeliverLater(0.0, alive_, {}, [dismissed] { dismissed(std::nullopt); });
}

void ConsentPlatform::WriteTcf(bool consent) const {
    engine::PrefStore* prefs = AndroidBridge::DefaultSharedPreferences();
    if (!prefs) return;
    // Consent gives "1111111111" for purposes and "0111111111" for legitimate interests; a refusal
    // gives ten zeros for both. The vendor strings repeat the same digit kVendorListLength times.
    const char yes = consent ? '1' : '0';
    prefs->SetString("IABTCF_PurposeConsents", std::string(10, yes));
    // Purpose 1 (storage) cannot rest on legitimate interest.
    prefs->SetString("IABTCF_PurposeLegitimateInterests", "0" + std::string(9, yes));
    prefs->SetString("IABTCF_VendorConsents", std::string(kVendorListLength, yes));
    prefs->SetString("IABTCF_VendorLegitimateInterests", std::string(kVendorListLength, yes));
    prefs->SetInt("IABTCF_gdprApplies", 1);
}

// Settings, mode and a form still on screen are left as they are.
void ConsentPlatform::Reset() {
    updated_ = false;
    formAvailable_ = false;
    status_ = ConsentStatus::Unknown;
    if (engine::PrefStore* prefs = AndroidBridge::DefaultSharedPreferences()) {
        prefs->DeleteKey(kStatusKey);
        for (const char* key : kTcfKeys) prefs->DeleteKey(key);
    }
    Log("reset", "ok");
}

}  // namespace sdk
