/*
 * Gives typed preferences whose stored value is refreshed from remote configuration at the moment
 * of reading. Each Value() asks RemoteFor for a usable remote value, checks it, stores it when it
 * differs from what SavedData or StoredText gives, and returns SavedData. A remote value that
 * fails its check is logged and leaves the store as it was. Reading can therefore write to the
 * store, while SavedData alone never does.
 */
#include "services/kernel/PlayerPrefRemote.h"

#include <climits>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "services/config/RemoteConfigController.h"
#include "services/kernel/ListIntCodec.h"

namespace services {
namespace {

engine::PrefStore& Store() {
    return engine::PrefStore::Default();
}

// The remote value that may replace the stored one: only once remote configuration
// was fetched (successfully, for lists) and when it holds a text for the key.
std::optional<sdk::ConfigValue> RemoteFor(const std::string& key, bool fetchedOnly) {
    const ConfigFetchStatus s = SharedRemoteConfigController::FetchStatus;
    // Lists pass true and insist on the Fetched status; the other kinds pass false and accept
    // whatever status RemoteReadable allows.
    if (fetchedOnly ? s != ConfigFetchStatus::Fetched : !RemoteReadable(s)) return std::nullopt;
    sdk::ConfigValue v = RemoteConfigController::GetValue(key);
    // Empty text counts as no remote value, so remote configuration cannot blank a stored string
    // or empty a stored list.
    if (v.text.empty()) return std::nullopt;
    return v;
}

// Nothing records that a value was reported, so the message repeats at each read for as long as
// the remote value stays unreadable.
void ReportUnreadable(const std::string& key, const std::string& text, const char* kind) {
    engine::Log::Error("remote value of " + key + " is not " + kind + ": \"" + text +
                       "\"; the stored value stays");
}

}  // namespace

// --- int

PlayerPrefRemoteInt::PlayerPrefRemoteInt(RemoteConfigKey key, int v)
    : value(v), key_(NameOf(key)) {}
PlayerPrefRemoteInt::PlayerPrefRemoteInt(std::string key, int v) : value(v), key_(std::move(key)) {}

int PlayerPrefRemoteInt::SavedData() const {
    return Store().GetInt(key_, value);
}
// Const because it changes the store and not the object, which lets the const Value() call it. The
// range check in Value() covers remote numbers only; this stores what it is given.
void PlayerPrefRemoteInt::SetSavedData(int v) const {
    Store().SetInt(key_, v);
}

int PlayerPrefRemoteInt::Value() const {
    if (auto remote = RemoteFor(key_, false)) {
        // The range is tested before the cast to int, so 3000000000 is reported instead of being
        // stored as a different number.
        auto v = remote->LongValue();
        // Remote numbers are counts, gaps, delays, levels and days: never negative.
        if (!v || *v < 0 || *v > INT_MAX)
            ReportUnreadable(key_, remote->text, "a 32-bit integer of 0 or more");
        else if (static_cast<int>(*v) != SavedData())
            SetSavedData(static_cast<int>(*v));
    }
    return SavedData();
}

// --- bool

PlayerPrefRemoteBool::PlayerPrefRemoteBool(RemoteConfigKey key, bool v)
    : value(v), key_(NameOf(key)) {}
PlayerPrefRemoteBool::PlayerPrefRemoteBool(std::string key, bool v)
    : value(v), key_(std::move(key)) {}

bool PlayerPrefRemoteBool::SavedData() const {
    // The flag is kept as an integer: 1 or 0 when written here, and any other nonzero number reads
    // as true.
    return Store().GetInt(key_, value ? 1 : 0) != 0;
}
void PlayerPrefRemoteBool::SetSavedData(bool v) const {
    Store().SetInt(key_, v ? 1 : 0);
}

bool PlayerPrefRemoteBool::Value() const {
    if (auto remote = RemoteFor(key_, false)) {
        auto v = remote->BooleanValue();
        if (!v)
            ReportUnreadable(key_, remote->text, "a boolean");
        else if (*v != SavedData())
            SetSavedData(*v);
    }
    return SavedData();
}

// --- float

PlayerPrefRemoteFloat::PlayerPrefRemoteFloat(RemoteConfigKey key, float v)
    : value(v), key_(NameOf(key)) {}
PlayerPrefRemoteFloat::PlayerPrefRemoteFloat(std::string key, float v)
    : value(v), key_(std::move(key)) {}

float PlayerPrefRemoteFloat::SavedData() const {
    return Store().GetFloat(key_, value);
}
void PlayerPrefRemoteFloat::SetSavedData(float v) const {
    Store().SetFloat(key_, v);
}

// The store keeps a float while the remote number is a double: 0.1 differs between the two by
// about 0.0000000015, so an exact comparison would write again at every read. The tolerance also
// hides small changes: with 0.5 stored, a remote 0.5005 is not taken over, but 0.502 is.
float PlayerPrefRemoteFloat::Value() const {
    if (auto remote = RemoteFor(key_, false)) {
        auto v = remote->DoubleValue();
        // Infinity passes the sign test and would be stored; NaN passes it too, as its comparisons
        // are false. Hence the isfinite test.
        if (!v || !std::isfinite(*v) || *v < 0)
            ReportUnreadable(key_, remote->text, "a number of 0 or more");
        else if (std::fabs(*v - static_cast<double>(SavedData())) > kRemoteFloatTolerance)
            SetSavedData(static_cast<float>(*v));
    }
    return SavedData();
}

// --- string

PlayerPrefRemoteString::PlayerPrefRemoteString(RemoteConfigKey key, std::string v)
    : value(std::move(v)), key_(NameOf(key)) {}
PlayerPrefRemoteString::PlayerPrefRemoteString(std::string key, std::string v)
    : value(std::move(v)), key_(std::move(key)) {}

std::string PlayerPrefRemoteString::SavedData() const {
    return Store().GetString(key_, value);
}
void PlayerPrefRemoteString::SetSavedData(const std::string& v) const {
    Store().SetString(key_, v);
}

// Text needs no parsing, so nothing is reported here and any remote text that is not empty is
// accepted.
std::string PlayerPrefRemoteString::Value() const {
    if (auto remote = RemoteFor(key_, false))
        if (remote->text != SavedData()) SetSavedData(remote->text);
    return SavedData();
}

// Covers an empty text already in the store, which Value() returns as it is because the key
// exists.
std::string PlayerPrefRemoteString::DefaultValueWhenEmpty() const {
    std::string v = Value();
    return v.empty() ? value : v;
}

// --- list

PlayerPrefRemoteArrayInt::PlayerPrefRemoteArrayInt(RemoteConfigKey key, std::vector<int> v)
    : defaultValue(std::move(v)), key_(NameOf(key)) {}
PlayerPrefRemoteArrayInt::PlayerPrefRemoteArrayInt(std::string key, std::vector<int> v)
    : defaultValue(std::move(v)), key_(std::move(key)) {}

// Lets Value() compare text with text. With an absent key and the default {1,4}, a remote "1,4"
// matches and is not written, while "1, 4" differs and is stored as it stands.
std::string PlayerPrefRemoteArrayInt::StoredText() const {
    return Store().HasKey(key_) ? Store().GetString(key_, "") : EncodeListInt(defaultValue);
}

// Decodes again at each call. A key that holds empty text gives an empty list, not the default.
std::vector<int> PlayerPrefRemoteArrayInt::SavedData() const {
    if (!Store().HasKey(key_)) return defaultValue;
    std::string error;
    if (auto list = DecodeListInt(Store().GetString(key_, ""), &error)) return *list;
    engine::Log::Error("stored list " + key_ + ": " + error + "; using the default list");
    return defaultValue;
}

std::vector<int> PlayerPrefRemoteArrayInt::Value() const {
    if (auto remote = RemoteFor(key_, true)) {
        // A list that does not decode would only be rejected on every later read.
        if (!DecodeListInt(remote->text))
            ReportUnreadable(key_, remote->text, "a list of integers");
        else if (remote->text != StoredText())
            Store().SetString(key_, remote->text);
    }
    return SavedData();
}

}  // namespace services
