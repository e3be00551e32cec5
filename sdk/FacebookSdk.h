// FacebookSdk: the stand-in for the social-login service: initialisation (with the
// hide-game notice while its own screen covers the game), app activation, a
// simulated login with read permissions that yields an access token, and log out.
// Calls land in the event log under service "social"; the access token never does.
// Answers arrive on the main thread some ticks later.
// Depends on sdk/EventLog, sdk/StandIn. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sdk {

struct AccessToken {
    std::string tokenString;  ///< a secret: handed to the game's callbacks, never logged
    std::string userId;
};

struct LoginResult {
    bool cancelled = false;
    std::string error;  ///< empty on success
};

struct FacebookSettings {
    bool initFails = false;
    /// The player closes the login screen without logging in.
    bool loginCancels = false;
    double initSeconds = 0.2;
    double loginSeconds = 0.5;
    /// Real seconds until a log-out has taken effect.
    double logoutSeconds = 0.3;
};

struct FacebookSdk {
    using InitDone = std::function<void()>;
    /// false while the service's screen covers the game, true when the game shows again.
    using HideGame = std::function<void(bool isGameShown)>;
    using LoginDone = std::function<void(const LoginResult&)>;

    static bool IsInitialized();
    static void Init(InitDone onInitComplete, HideGame onHideUnity);
    static void ActivateApp();
    static bool IsLoggedIn();
    static void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         LoginDone done);
    static void LogOut();
    /// The token of the logged-in user; nullptr when nobody is logged in.
    static const AccessToken* CurrentAccessToken();

    static void Configure(const FacebookSettings& settings);
    static const FacebookSettings& settings();
    /// Back to the defaults: settings, not initialised, logged out.
    static void Reset();
};

}  // namespace sdk
