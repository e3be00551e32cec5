/*
 * Turns remote configuration texts into typed values. The getters decide whether the remote value
 * counts, then hand Read a converter and a default lookup. Read returns the converted remote
 * value, or falls back to the stored copy and then to the registered default. One converter parses
 * both the remote value and the stored copy, so the two follow the same text rules. The lookup
 * runs only when the remote value is not used, so a missing default is reported only then.
 */
#include "services/config/RemoteConfigHelper.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"
#include "services/config/RemoteConfigController.h"

namespace services {
namespace {

std::optional<std::string> ToString(const sdk::ConfigValue& v) {
    return v.text;
}

std::optional<bool> ToBool(const sdk::ConfigValue& v) {
    return v.BooleanValue();
}

std::optional<double> ToDouble(const sdk::ConfigValue& v) {
    auto d = v.DoubleValue();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

// Integral numbers written with a fraction ("6.0") count as integers.
std::optional<std::int64_t> ToInt(const sdk::ConfigValue& v) {
    // Whole numbers go through LongValue first, so large ones do not lose digits by passing
    // through a double.
    if (auto n = v.LongValue()) return n;
    auto d = v.DoubleValue();
    // The bound lies just under the int64 limit of about 9.223e18, because casting a double
    // outside that range is undefined. 6.0 passes and gives 6, while 6.5 fails the trunc test and
    // gives no value.
    if (d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18)
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

// Every number the game takes from remote configuration is a count, a gap, a delay, a
// level or a day: a negative one is a mistake of the server's.
template <class T>
bool IsNegative(const T& v) {
    // bool is arithmetic too, so it is excluded by name. For text the comparison is discarded at
    // compile time; a plain if would not compile.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
        return v < 0;
    else
        return false;
}

// The pointer is never read: its type alone picks the overload, so Read can pass a null T*.
const char* KindName(std::string*) {
    return "text";
}
const char* KindName(bool*) {
    return "a boolean";
}
const char* KindName(double*) {
    return "a number";
}
const char* KindName(std::int64_t*) {
    return "an integer";
}

std::string FloatText(float f) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float, so 0.1f gives "0.1" and
    // not the longer digits it would show once widened to double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// The stored copy of the key's last fetched value, in text form.
std::optional<sdk::ConfigValue> StoredCopy(const BaseRemoteConfigDefault& d) {
    auto& store = engine::PrefStore::Default();
    const std::string key = d.StoredCopyKey();
    // Without this test a key that was never stored would hide its registered default.
    if (!store.HasKey(key)) return std::nullopt;
    switch (d.dataType) {
        case DataType::String:
            return sdk::ConfigValue{store.GetString(key), {}};
        case DataType::Int:
            return sdk::ConfigValue{std::to_string(store.GetInt(key)), {}};
        case DataType::Float:
            return sdk::ConfigValue{FloatText(store.GetFloat(key)), {}};
        case DataType::Boolean:
            // SavePlayerPref stores booleans as 1 or 0; they become text again here so that the
            // converters can parse them.
            return sdk::ConfigValue{store.GetInt(key) != 0 ? "true" : "false", {}};
        default:
            return std::nullopt;
    }
}

std::string DefaultField(const BaseRemoteConfigDefault& d, std::string*) {
    if (d.dataType == DataType::Json) return d.jsonTextAsset.value_or("");
    return d.defaultString;
}
bool DefaultField(const BaseRemoteConfigDefault& d, bool*) {
    return d.defaultBoolean;
}
double DefaultField(const BaseRemoteConfigDefault& d, double*) {
    return d.defaultFloat;
}
std::int64_t DefaultField(const BaseRemoteConfigDefault& d, std::int64_t*) {
    return d.defaultInt;
}

// The value of a key whose remote value does not count.
template <class T, class Conv>
T DefaultValue(const BaseRemoteConfigDefault* d, Conv conv) {
    // Without a registered default there is no entry to name a stored copy either, so the empty
    // value is final.
    if (!d) return T{};
    if (auto copy = StoredCopy(*d))
        if (auto v = conv(*copy)) return *v;
    // The field follows the type asked for, not the entry's dataType, so read a key by the type it
    // was registered with.
    return DefaultField(*d, static_cast<T*>(nullptr));
}

template <class T, class Conv, class Lookup>
T Read(const std::string& name, bool counts, Conv conv, Lookup lookup) {
    if (counts) {
        const sdk::ConfigValue v = RemoteConfigController::GetValue(name);
        auto typed = conv(v);
        // A negative number is refused like an unreadable one: a gap of -5 is logged and replaced
        // by the default, while 0 is accepted.
        if (typed && !IsNegative(*typed)) return *typed;
        engine::Log::Error("remote value of " + name + " is " +
                           (typed ? std::string("negative")
                                  : std::string("not ") + KindName(static_cast<T*>(nullptr))) +
                           ": \"" + v.text + "\"; using its default");
    }
    return DefaultValue<T>(lookup(), conv);
}

const BaseRemoteConfigDefault* LookupString(const std::string& key) {
    if (auto* c = SharedRemoteConfigController::Instance()) return c->GetDefault(key, true);
    ReportMissingDefault(key);
    return nullptr;
}

const BaseRemoteConfigDefault* LookupKey(RemoteConfigKey key, bool log) {
    if (auto* c = SharedRemoteConfigController::Instance()) return c->GetDefault(key, log);
    // GetDefault reports a missing entry itself, so this report covers just the case of no
    // controller.
    if (log) ReportMissingDefault(key);
    return nullptr;
}

template <class T, class Conv>
T ReadString(const std::string& key, Conv conv) {
    return Read<T>(key, RemoteConfigController::RemoteHasValue(key), conv,
                   [&] { return LookupString(key); });
}

// The caller passes `counts` because the text getter sets a stricter condition than the others.
template <class T, class Conv>
T ReadKey(RemoteConfigKey key, bool counts, bool log, Conv conv) {
    return Read<T>(std::string(NameOf(key)), counts, conv, [&] { return LookupKey(key, log); });
}

}  // namespace

std::string RemoteConfigHelper::GetValueString(const std::string& key) {
    return ReadString<std::string>(key, ToString);
}
bool RemoteConfigHelper::GetValueBoolean(const std::string& key) {
    return ReadString<bool>(key, ToBool);
}
double RemoteConfigHelper::GetValueDouble(const std::string& key) {
    return ReadString<double>(key, ToDouble);
}
std::int64_t RemoteConfigHelper::GetValueInt(const std::string& key) {
    return ReadString<std::int64_t>(key, ToInt);
}

std::string RemoteConfigHelper::GetValueString(RemoteConfigKey key, bool log) {
    // Text values (unit identifiers, tables) are trusted only from a successful fetch.
    const bool counts = SharedRemoteConfigController::FetchStatus == ConfigFetchStatus::Fetched &&
                        RemoteConfigController::RemoteHasValue(key);
    return ReadKey<std::string>(key, counts, log, ToString);
}
bool RemoteConfigHelper::GetValueBoolean(RemoteConfigKey key) {
    return ReadKey<bool>(key, RemoteConfigController::RemoteHasValue(key), true, ToBool);
}
double RemoteConfigHelper::GetValueDouble(RemoteConfigKey key) {
    return ReadKey<double>(key, RemoteConfigController::RemoteHasValue(key), true, ToDouble);
}
std::int64_t RemoteConfigHelper::GetValueInt(RemoteConfigKey key) {
    return ReadKey<std::int64_t>(key, RemoteConfigController::RemoteHasValue(key), true, ToInt);
}

// Tells about the remote value alone: a key with just a stored copy or a registered default gives
// false.
bool RemoteConfigHelper::HasKey(const std::string& key) {
    return RemoteConfigController::RemoteHasValue(key);
}
bool RemoteConfigHelper::HasKey(RemoteConfigKey key) {
    return RemoteConfigController::RemoteHasValue(key);
}

}  // namespace services
