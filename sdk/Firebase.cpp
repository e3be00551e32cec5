/*
 * Imitates an analytics, crash-reporting, messaging and installations client on top of one
 * process-wide state. Analytics events and user properties pass the name and length checks first;
 * what fails is reported through Breach and left out, and the rest is appended to the event log.
 * Crash reports go to the log unchecked. The dependency check, the messaging token and the
 * installation identifier are answered later through RunAfter. Messaging keeps its handlers in the
 * shared state under an id, while the installation identifier lives in the preference store and so
 * outlasts that state.
 */
#include "sdk/Firebase.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "sdk/StandIn.h"

namespace sdk {
namespace {

struct State {
    FirebaseSettings settings;
    bool collection = true;
    int lastId = 0;
    struct Subscriber {
        int id;
        Messaging::TokenReceived onToken;
        Messaging::MessageReceived onMessage;
    };
    std::vector<Subscriber> subscribers;
    // Empty until a subscriber's token answer first needs it.
    std::string token;
};
State& S() {
    static State s;
    return s;
}

constexpr std::array<std::string_view, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

constexpr std::array<std::string_view, 31> kReservedEvents = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_update",
    "app_upgrade",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

constexpr std::array<std::string_view, 5> kReservedUserProperties = {
    "first_open_after_install", "first_open_time", "first_visit_time", "last_deep_link_referrer",
    "user_id"};

// The rule every name of the service follows: a letter first, then letters, digits
// and underscores, within `maxLength`, and no reserved prefix.
std::string NameProblem(std::string_view name, std::size_t maxLength) {
    // Has to come before the first-letter check, because front() on an empty view is undefined.
    if (name.empty()) return "the name is empty";
    if (name.size() > maxLength)
        return "the name is longer than " + std::to_string(maxLength) + " characters";
    // The cast matters: the character tests are undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    if (!std::isalpha(static_cast<unsigned char>(name.front())))
        return "the name must start with a letter";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return "the name may hold only letters, digits and underscores";
    // The match is case-sensitive and includes the underscore: "ga_start" is refused, while
    // "game_start" passes.
    for (std::string_view prefix : kReservedPrefixes)
        if (name.starts_with(prefix)) return "the prefix " + std::string(prefix) + " is reserved";
    return {};
}

bool Contains(const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void Breach(const std::string& what, const std::string& problem) {
    engine::Log::Warning("analytics: " + what + ": " + problem + "; left out");
}

const std::string& Token() {
    // Drawn once and then kept, so every subscriber is given the same token until the state is
    // reset.
    if (S().token.empty()) S().token = RandomText(std::string(kAlphanumeric) + "-_", 152);
    return S().token;
}

}  // namespace

std::string_view NameOf(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator is not handled.
    return "UnavailableOther";
}

// --- app

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The status is fixed at the time of the call; a Configure made before the answer arrives does
    // not change it.
    const DependencyStatus status = S().settings.dependencyStatus;
    RunAfter(S().settings.dependencyCheckSeconds, [done = std::move(done), status] {
        if (done) done(status);
    });
}

void FirebaseApp::Configure(const FirebaseSettings& settings) {
    S().settings = settings;
}

const FirebaseSettings& FirebaseApp::settings() {
    return S().settings;
}

void FirebaseApp::Reset() {
    // Replaces only the state held here. The installation identifier in the preference store
    // stays, so the next request returns the same one.
    S() = State{};
}

// --- analytics

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    S().collection = enabled;
}

bool FirebaseAnalytics::collectionEnabled() {
    return S().collection;
}

std::string FirebaseAnalytics::EventNameProblem(std::string_view name) {
    std::string problem = NameProblem(name, kMaxNameLength);
    // The reserved list is consulted only for a well-formed name, so a malformed one is reported
    // for its form. Names must match whole: "error" is refused, "error_shown" is not.
    if (problem.empty() && Contains(kReservedEvents, name)) problem = "the event name is reserved";
    return problem;
}

std::string FirebaseAnalytics::ParameterNameProblem(std::string_view name) {
    return NameProblem(name, kMaxNameLength);
}

void FirebaseAnalytics::LogEvent(const std::string& name,
                                 const std::vector<EventParam>& parameters) {
    // Comes before the checks, so with collection off a bad name does not cause a warning either.
    if (!S().collection) return;
    if (std::string problem = EventNameProblem(name); !problem.empty()) {
        Breach("event '" + name + "'", problem);
        return;
    }
    std::vector<EventParam> accepted;
    accepted.reserve(std::min(parameters.size(), kMaxParameters));
    // The count is tested last and against the accepted parameters, so a refused one takes no
    // place. With 27 parameters of which two have bad names, the other 25 are all kept; with 27
    // good ones, the last two are left out. A bad parameter never stops the event itself, and the
    // accepted ones keep their order.
    for (const EventParam& p : parameters) {
        const std::string what = "event " + name + ", parameter '" + p.key + "'";
        if (std::string problem = ParameterNameProblem(p.key); !problem.empty()) {
            Breach(what, problem);
        } else if (p.kind == EventParam::Kind::Text && p.text.size() > kMaxTextLength) {
            Breach(what, "the text is longer than " + std::to_string(kMaxTextLength) + " characters");
        } else if (accepted.size() == kMaxParameters) {
            Breach(what, "an event carries at most " + std::to_string(kMaxParameters) + " parameters");
        } else {
            accepted.push_back(p);
        }
    }
    EventLog::Default().Append("analytics", name, accepted);
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!S().collection) return;
    // Each later check runs only while no problem has been found, so one warning names the first
    // broken rule. Lengths at the limit pass: a name of 24 and a value of 36 are accepted.
    std::string problem = NameProblem(name, kMaxUserPropertyNameLength);
    if (problem.empty() && Contains(kReservedUserProperties, name))
        problem = "the user property name is reserved";
    if (problem.empty() && value.size() > kMaxUserPropertyValueLength)
        problem = "the value is longer than " + std::to_string(kMaxUserPropertyValueLength) +
                  " characters";
    if (!problem.empty()) {
        Breach("user property '" + name + "'", problem);
        return;
    }
    // The property's name becomes the parameter key, so every property is logged under the one
    // event name.
    EventLog::Default().Append("analytics", "set_user_property", {EventParam::Text(name, value)});
}

void FirebaseAnalytics::SetUserId(const std::string& id) {
    EventLog::Default().Append("analytics", "set_user_id", {EventParam::Text("user_id", id)});
}

// --- crash reporting

void Crashlytics::Log(const std::string& message) {
    EventLog::Default().Append("crash", "log", {EventParam::Text("message", message)});
}

void Crashlytics::LogException(const std::string& what) {
    EventLog::Default().Append("crash", "non_fatal", {EventParam::Text("what", what)});
}

void Crashlytics::SetUserId(const std::string& id) {
    EventLog::Default().Append("crash", "set_user_id", {EventParam::Text("user_id", id)});
}

// --- messaging

int Messaging::Subscribe(TokenReceived onToken, MessageReceived onMessage) {
    // Incremented before use, so the first id is 1 and 0 never names a subscriber.
    const int id = ++S().lastId;
    // onToken is copied, not moved, because it is tested again just below.
    S().subscribers.push_back({id, onToken, std::move(onMessage)});
    if (onToken)
        RunAfter(S().settings.messagingTokenSeconds, [id] {
            // Looks the subscriber up by id when the answer is due instead of holding its handler,
            // so one that has unsubscribed in the meantime gets no token.
            for (const State::Subscriber& s : S().subscribers)
                if (s.id == id && s.onToken) s.onToken(Token());
        });
    return id;
}

void Messaging::Unsubscribe(int id) {
    // An id that is unknown or already removed changes nothing.
    std::erase_if(S().subscribers, [id](const State::Subscriber& s) { return s.id == id; });
}

void Messaging::DeliverMessage(const std::string& from,
                               const std::vector<std::pair<std::string, std::string>>& data) {
    // Works on a copy, so a handler may subscribe or unsubscribe without disturbing the loop. Such
    // a change counts from the next message: a handler removed during delivery still receives this
    // one.
    const auto subscribers = S().subscribers;
    for (const State::Subscriber& s : subscribers)
        if (s.onMessage) s.onMessage(from, data);
}

// --- installations

void Installations::GetIdAsync(Done done) {
    // Read at the time of the call, like the delay, so later settings do not affect a request
    // already made.
    const bool fail = S().settings.installationsFail;
    RunAfter(S().settings.installationsSeconds, [done = std::move(done), fail] {
        if (!done) return;
        if (fail) {
            done(TaskOutcome::Faulted, "", "the installation identifier could not be read");
            return;
        }
        engine::PrefStore& store = engine::PrefStore::Default();
        std::string id = store.GetString(kStoreKey);
        // The first successful request creates the identifier and stores it before answering;
        // later requests, including those already waiting, find it in the store. A request set to
        // fail returns earlier and leaves the store untouched.
        if (id.empty()) {
            id = RandomText(std::string(kAlphanumeric) + "-_", 22);
            store.SetString(kStoreKey, id);
        }
        done(TaskOutcome::Completed, id, "");
    });
}

}  // namespace sdk
