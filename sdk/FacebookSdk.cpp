/*
 * Simulates a social login whose answers arrive through delayed callbacks, with one process-wide
 * state behind all the calls. Init, login and log-out schedule their answer through Later and
 * change the login state only when that answer runs. Init also stores the handler that a login
 * uses to hide and show the game, and a login answered before initialisation has succeeded reports
 * an error. Reset drops the answers still pending.
 */
#include "sdk/FacebookSdk.h"

#include "sdk/EventLog.h"
#include "sdk/StandIn.h"

namespace sdk {
namespace {

struct State {
    FacebookSettings settings;
    bool initialised = false;
    bool loggedIn = false;
    AccessToken token;
    FacebookSdk::HideGame hideGame;
    // Counts resets, so that a pending answer can tell whether the state it was scheduled for is
    // still there.
    unsigned generation = 0;
};
State& S() {
    static State s;
    return s;
}

void Record(const std::string& name, const std::vector<EventParam>& params = {}) {
    EventLog::Default().Append("social", name, params);
}

// Runs `work` later unless the stand-in was reset meanwhile.
void Later(double seconds, std::function<void()> work) {
    const unsigned generation = S().generation;
    RunAfter(seconds, [generation, work = std::move(work)] {
        if (generation == S().generation) work();
    });
}

void ShowGame(bool shown) {
    if (S().hideGame) S().hideGame(shown);
}

}  // namespace

bool FacebookSdk::IsInitialized() {
    return S().initialised;
}

void FacebookSdk::Init(InitDone onInitComplete, HideGame onHideUnity) {
    S().hideGame = std::move(onHideUnity);
    // The delay is read now, but initFails only when the answer runs. The callback is called
    // either way, so the caller has to ask IsInitialized for the outcome.
    Later(S().settings.initSeconds, [done = std::move(onInitComplete)] {
        S().initialised = !S().settings.initFails;
        Record("init", {EventParam::Bool("initialised", S().initialised)});
        if (done) done();
    });
}

void FacebookSdk::ActivateApp() {
    Record("activate_app");
}

bool FacebookSdk::IsLoggedIn() {
    return S().loggedIn;
}

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           LoginDone done) {
    std::string joined;
    for (const std::string& p : permissions) joined += (joined.empty() ? "" : ",") + p;
    // The login screen covers the game until the player is through with it.
    ShowGame(false);
    Later(S().settings.loginSeconds, [done = std::move(done), joined] {
        ShowGame(true);
        LoginResult result;
        if (!S().initialised) {
            result.error = "the SDK is not initialised";
        } else if (S().settings.loginCancels) {
            result.cancelled = true;
        } else {
            S().loggedIn = true;
            S().token = {"EAAB" + RandomText(kAlphanumeric, 180),
                         "10" + RandomText("0123456789", 13)};
        }
        if (S().loggedIn)
            Record("login", {EventParam::Text("user_id", S().token.userId),
                             EventParam::Text("permissions", joined)});
        else
            Record("login_failed", {EventParam::Bool("cancelled", result.cancelled),
                                    EventParam::Text("error", result.error)});
        if (done) done(result);
    });
}

void FacebookSdk::LogOut() {
    Record("logout");
    // Until the delay has passed the user still counts as logged in and the token stays readable.
    Later(S().settings.logoutSeconds, [] {
        S().loggedIn = false;
        S().token = {};
    });
}

const AccessToken* FacebookSdk::CurrentAccessToken() {
    // Points into the shared state, so a later login, log-out or reset changes what the caller
    // sees.
    return S().loggedIn ? &S().token : nullptr;
}

void FacebookSdk::Configure(const FacebookSettings& settings) {
    S().settings = settings;
}

const FacebookSettings& FacebookSdk::settings() {
    return S().settings;
}

void FacebookSdk::Reset() {
    // The count has to survive the reset: if it restarted at zero, an old answer could match it
    // and run.
    const unsigned generation = S().generation + 1;
    S() = State{};
    S().generation = generation;
}

}  // namespace sdk
