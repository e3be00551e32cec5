// The adapter's consent flow: the cached answer of an earlier run, the consent
// information update, the form, and the events of the user's answer.
#include "engine/core/Log.h"
#include "services/ads/AdmobConsentHelper.h"
#include "services/ads/AdsAnalytics.h"
#include "services/ads/AdsInstanceAdmob.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/PlayerPrefInt.h"
#include "services/kernel/ServiceLog.h"

namespace services {

// Clears the stored answer, so the next LoadGDPR() can't take its cached shortcut and goes back to
// the platform. The running flow isn't touched: consentFlag_ and consentInFlight_ keep their
// values.
void AdsInstanceAdmob::ResetGDPR() {
    engine::Log::Error("Reset GDPR");
    AdmobConsentHelper::Reset();
    PlayerPrefInt(kCacheConsentKey).SetValue(0);
}

// The successful end of the flow, reached from the cached answer, from an update that offers no
// form and from a settled status. Dropping consentInFlight_ lets a later LoadGDPR() start again.
// Readiness matters to Request(), which turns a format away into the back-off while ConsentReady()
// is false.
void AdsInstanceAdmob::ReportConsentReady() {
    consentInFlight_ = false;
    SetConsentReady(true);
    SetInitialized(true);
    CheckInitialized();
}

void AdsInstanceAdmob::LoadGDPR() {
    // The cache holds 1 only after a form shown by this adapter ended in Obtained; then the
    // platform isn't asked at all.
    if (PlayerPrefInt(kCacheConsentKey).Value() == 1) {
        ReportConsentReady();
        return;
    }
    // A flow already under way answers for this request too.
    if (consentInFlight_) return;
    consentInFlight_ = true;
    sdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    sdk::ConsentDebugSettings& debug = request.consentDebugSettings;
    debug.debugGeography = sdk::DebugGeography::EEA;
    debug.testDeviceHashedIds = TestDeviceIds();
    ServiceLog::Debug(LogType::Ads, " ConsentInformation.Update");
    // The error is captured by value because the queued work runs after this callback has
    // returned.
    sdk::ConsentPlatform::Default().Update(request, [this](std::optional<sdk::FormError> error) {
        OnMain([this, error] { OnConsentInfoUpdated(error); });
    });
}

void AdsInstanceAdmob::OnConsentInfoUpdated(std::optional<sdk::FormError> error) {
    // A failed update also leaves no form available; it must not pass for "no
    // consent needed", so the adapter stays not ready until a later flow succeeds.
    if (error) {
        engine::Log::Error("consent update failed: " + error->message);
        consentInFlight_ = false;
        return;
    }
    sdk::ConsentPlatform& platform = sdk::ConsentPlatform::Default();
    // Without a form there is nothing to ask, so the adapter becomes ready. The cache stays
    // unwritten, and the next run asks the platform again.
    if (!platform.IsConsentFormAvailable()) {
        ReportConsentReady();
        return;
    }
    platform.LoadConsentForm(
        [this](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> loadError) {
            OnMain([this, form, loadError] { OnLoadConsentForm(form, loadError); });
        });
}

// Runs after every form load, usually twice in a flow that asks the user. With Required it shows
// the form; once that is dismissed, OnShowForm() loads again and this method reads the new status.
// The status is judged before the error, so a failed load with a settled status still ends in
// ready.
void AdsInstanceAdmob::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> form,
                                         std::optional<sdk::FormError> error) {
    const sdk::ConsentStatus consent = sdk::ConsentPlatform::Default().GetConsentStatus();
    ServiceLog::Debug(LogType::Service, std::string("ConsentStatus ") + sdk::NameOf(consent));
    // consentFlag_ means a form was shown by this adapter. A status that was already Obtained
    // before that posts no answer records and leaves the cache alone.
    if (consent == sdk::ConsentStatus::Obtained && consentFlag_) {
        PlayerPrefInt(kCacheConsentKey).SetValue(1);
        IAdsAnalytics& sink = AdsAnalytics::Sink();
        sink.PostConsentRecord("confirm_consent");
        const bool canShow = AdmobConsentHelper::CanShowAds();
        sink.PostConsentRecord(canShow ? "cmp_user_consent" : "cmp_user_do_not_consent");
        ServiceOutlets::Analytics().SetUserProperty("consent_status",
                                                    canShow ? " consent" : "do_not_consent");
        if (Kernel::kernel) Kernel::kernel->CheckConsent();
    }
    if (consent == sdk::ConsentStatus::Obtained || consent == sdk::ConsentStatus::NotRequired ||
        consent == sdk::ConsentStatus::Unknown) {
        ReportConsentReady();
        return;
    }
    if (error) {
        engine::Log::Error("consent form failed: " + error->message);
        consentInFlight_ = false;
        return;
    }
    // The member keeps the form alive while it is on screen; the parameter's own reference ends
    // with this call.
    _consentForm = form;
    if (consent == sdk::ConsentStatus::Required && form) {
        form->Show([this](std::optional<sdk::FormError> showError) {
            OnMain([this, showError] { OnShowForm(showError); });
        });
        AdsAnalytics::Sink().PostConsentRecord("cmp_impression");
        // Setting this after Show() is early enough: the dismissal passes through OnMain() and is
        // handled at a later frame.
        consentFlag_ = true;
    }
}

// Loads a form again after the dismissal, mainly to return to OnLoadConsentForm(), where the
// answer is read. If the status is still Required there, the new form is shown in turn.
void AdsInstanceAdmob::OnShowForm(std::optional<sdk::FormError> error) {
    if (error) {
        engine::Log::Error("consent form failed: " + error->message);
        consentInFlight_ = false;
        return;
    }
    AdsManager::FakeLastTimeShowBanner();
    sdk::ConsentPlatform::Default().LoadConsentForm(
        [this](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> loadError) {
            OnMain([this, form, loadError] { OnLoadConsentForm(form, loadError); });
        });
}

}  // namespace services
