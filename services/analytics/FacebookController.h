// FacebookController: the social-login service. At the kernel's registration step it
// starts the social SDK (the game pauses while the SDK's own screen covers it) and
// activates the app; it offers a login whose access token is handed only to the
// game's callbacks (never written anywhere), a log out that reports when it has taken
// effect, and a check that hands the current token to the ready callback.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "sdk/FacebookSdk.h"
#include "services/kernel/BaseService.h"

namespace services {

class FacebookController : public BaseService {
public:
    FacebookController();

    /// Check the login as soon as the SDK is up.
    bool login = false;
    /// The current access token's text, or "" when there is none.
    std::function<void(const std::string&)> loggedReadyCallback;
    /// The access token's text after a login.
    std::function<void(const std::string&)> onLoggingCallback;
    std::function<void()> loggedOutCallback;
    /// true after a login, false once a log out has taken effect.
    std::function<void(bool)> loggedEvent;

    static constexpr float kLogoutCheckSeconds = 0.1f;

    void Register() override;
    void LoginWithFacebook();
    void LogOut();
    void CheckPlayFab();
    /// The last login's result.
    const std::optional<sdk::LoginResult>& result() const { return _result; }

private:
    void OnInitComplete();
    void OnHideUnity(bool isGameShown);
    void OnLogin(const sdk::LoginResult& result);
    engine::Routine LogoutCheck();

    std::optional<sdk::LoginResult> _result;
    engine::RoutineHandle logoutCheck_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
