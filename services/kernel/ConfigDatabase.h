// ConfigDatabase: base of the game's configuration databases (settings, shop,
// levels) that the kernel registers by type. A remote override is a copy of the
// local database with fields overwritten from JSON.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include "engine/resources/Json.h"

namespace services {

class ConfigDatabase {
public:
    virtual ~ConfigDatabase() = default;
    /// A copy with the same values.
    virtual std::unique_ptr<ConfigDatabase> Clone() const = 0;
    /// Overwrites the fields that `json` names (field names as in the database);
    /// false with a reason when a field has the wrong form.
    virtual bool OverwriteFromJson(const engine::Json& json, std::string* error) = 0;
    std::type_index type() const { return typeid(*this); }
};

}  // namespace services
