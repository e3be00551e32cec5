/*
 * Brings up the Facebook SDK, logs the player in and out, and tells the game the outcome through
 * its callbacks. Register either starts the SDK and continues in OnInitComplete, or goes straight
 * on when it is already running. Login and logout both judge success by the SDK's own state: login
 * when its callback arrives, logout by polling. Callbacks given to the SDK hold a weak pointer to
 * alive_, so they do nothing once this object is gone.
 */
#include "services/analytics/FacebookController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/kernel/AppLeaving.h"
#include "services/kernel/Kernel.h"
#include "services/kernel/ServiceLog.h"

namespace services {

FacebookController::FacebookController() {
    // Initialised once the SDK is up; a SDK that fails leaves it waiting.
    forceInitialized = false;
}

void FacebookController::Register() {
    if (!sdk::FacebookSdk::IsInitialized()) {
        // The SDK may call back after this object has been destroyed. alive_ dies with the object,
        // so the expired pointer tells the lambdas not to touch it.
        std::weak_ptr<int> alive = alive_;
        sdk::FacebookSdk::Init(
            [this, alive] {
                if (!alive.expired()) OnInitComplete();
            },
            [this, alive](bool shown) {
                if (!alive.expired()) OnHideUnity(shown);
            });
        return;
    }
    sdk::FacebookSdk::ActivateApp();
    SetInitialized(true);
    if (login) CheckPlayFab();
}

void FacebookController::OnInitComplete() {
    // This callback also arrives after a failed start. The game then gets an empty token, so it is
    // not left waiting, while the service stays uninitialised.
    if (sdk::FacebookSdk::IsInitialized()) {
        sdk::FacebookSdk::ActivateApp();
        SetInitialized(true);
        CheckPlayFab();
        return;
    }
    if (loggedReadyCallback) loggedReadyCallback("");
    engine::Log::Warning("Failed to Initialize the Facebook SDK");
}

void FacebookController::OnHideUnity(bool isGameShown) {
    // Scale 0 stops scaled time while the SDK's screen covers the game, and 1 runs it again.
    engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f);
}

void FacebookController::CheckPlayFab() {
    const sdk::AccessToken* token = sdk::FacebookSdk::CurrentAccessToken();
    // Both conditions are needed before the token is read. Either way the ready callback is called
    // once per check, if it is set.
    if (sdk::FacebookSdk::IsLoggedIn() && token) {
        if (loggedReadyCallback) loggedReadyCallback(token->tokenString);
        return;
    }
    if (loggedReadyCallback) loggedReadyCallback("");
}

void FacebookController::LoginWithFacebook() {
    engine::Log::Debug("LoginWithFacebook");
    // The login takes the player out of the app, and the flag lets the ads manager tell this from
    // an ordinary return. With no such service the login simply goes ahead.
    if (IAppLeaving* ads = Kernel::ResolveDirty<IAppLeaving>()) ads->SetAppLeaving();
    std::weak_ptr<int> alive = alive_;
    sdk::FacebookSdk::LogInWithReadPermissions(
        {"public_profile"}, [this, alive](const sdk::LoginResult& result) {
            if (!alive.expired()) OnLogin(result);
        });
}

void FacebookController::OnLogin(const sdk::LoginResult& result) {
    const sdk::AccessToken* token = sdk::FacebookSdk::CurrentAccessToken();
    // The SDK's state decides, not the result passed in, so a failed login ends here just like a
    // cancelled one.
    if (!sdk::FacebookSdk::IsLoggedIn() || !token) {
        ServiceLog::Debug(LogType::Service, "User cancelled login");
        return;
    }
    if (loggedEvent) loggedEvent(true);
    _result = result;
    engine::Log::Debug("Facebook user " + token->userId);
    // The token goes to the game's callback only; the log says no more than this.
    ServiceLog::Debug(LogType::Service, "Facebook authentication completed");
    if (onLoggingCallback) onLoggingCallback(token->tokenString);
}

void FacebookController::LogOut() {
    engine::Log::Debug("LogOut");
    if (!sdk::FacebookSdk::IsLoggedIn()) return;
    sdk::FacebookSdk::LogOut();
    // A second log out replaces the running check, so the callbacks are not called twice.
    if (logoutCheck_) StopCoroutine(logoutCheck_);
    logoutCheck_ = StartCoroutine(LogoutCheck());
}

engine::Routine FacebookController::LogoutCheck() {
    // At least one interval passes before the first look, and polling goes on until the SDK
    // reports the player logged out.
    do {
        co_await engine::WaitForSeconds{kLogoutCheckSeconds};
    } while (sdk::FacebookSdk::IsLoggedIn());
    // Cleared before the callbacks, so a LogOut called from one of them does not try to stop the
    // routine it is running in.
    logoutCheck_ = {};
    if (loggedEvent) loggedEvent(false);
    if (loggedOutCallback) loggedOutCallback();
}

}  // namespace services
