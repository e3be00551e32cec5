// Local defaults of remote configuration: one default value per key, by a
// RemoteConfigKey or by a plain string key. The stored copy of a key's last
// fetched value lives under "remote_value_" + key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/config/RemoteConfigKey.h"

namespace services {

/// Vector2 .. Point3 exist in the designers' data but are not accepted.
enum class DataType {
    String = 0,
    Int = 1,
    Float = 2,
    Boolean = 3,
    Json = 4,
    Vector2 = 5,
    Vector3 = 6,
    Point = 7,
    Point3 = 8
};

std::string_view NameOf(DataType type);
std::optional<DataType> ParseDataType(std::string_view name);

class BaseRemoteConfigDefault {
public:
    virtual ~BaseRemoteConfigDefault() = default;
    virtual std::string GetKey() const = 0;
    /// "remote_value_" + GetKey().
    std::string StoredCopyKey() const { return "remote_value_" + GetKey(); }

    DataType dataType = DataType::String;
    std::string defaultString;
    int defaultInt = 0;
    float defaultFloat = 0.f;
    bool defaultBoolean = false;
    /// The text of the JSON default's text asset; nothing when there is no asset.
    std::optional<std::string> jsonTextAsset;

protected:
    BaseRemoteConfigDefault() = default;
    void Set(int v) { dataType = DataType::Int, defaultInt = v; }
    void Set(float v) { dataType = DataType::Float, defaultFloat = v; }
    void Set(std::string v) { dataType = DataType::String, defaultString = std::move(v); }
    void Set(bool v) { dataType = DataType::Boolean, defaultBoolean = v; }
};

class RemoteConfigDefaultByKey : public BaseRemoteConfigDefault {
public:
    explicit RemoteConfigDefaultByKey(RemoteConfigKey k) : key(k) {}
    RemoteConfigDefaultByKey(RemoteConfigKey k, int v) : key(k) { Set(v); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, float v) : key(k) { Set(v); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, std::string v) : key(k) { Set(std::move(v)); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, const char* v) : key(k) { Set(std::string(v)); }
    RemoteConfigDefaultByKey(RemoteConfigKey k, bool v) : key(k) { Set(v); }
    std::string GetKey() const override { return std::string(NameOf(key)); }
    RemoteConfigKey key;
};

class RemoteConfigDefaultByString : public BaseRemoteConfigDefault {
public:
    explicit RemoteConfigDefaultByString(std::string k) : key(std::move(k)) {}
    RemoteConfigDefaultByString(std::string k, int v) : key(std::move(k)) { Set(v); }
    RemoteConfigDefaultByString(std::string k, float v) : key(std::move(k)) { Set(v); }
    RemoteConfigDefaultByString(std::string k, std::string v) : key(std::move(k)) {
        Set(std::move(v));
    }
    RemoteConfigDefaultByString(std::string k, const char* v) : key(std::move(k)) {
        Set(std::string(v));
    }
    RemoteConfigDefaultByString(std::string k, bool v) : key(std::move(k)) { Set(v); }
    std::string GetKey() const override { return key; }
    std::string key;
};

}  // namespace services
