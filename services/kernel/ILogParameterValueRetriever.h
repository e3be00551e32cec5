// ILogParameterValueRetriever: where analytics records get the player's current
// level and game mode from. The dummy reads the two values the analytics backend
// stores with each level start.
#pragma once

#include <string>

namespace services {

class ILogParameterValueRetriever {
public:
    virtual ~ILogParameterValueRetriever() = default;
    virtual int Level() const = 0;
    virtual std::string Mode() const = 0;
};

/// Level from "user_property_level" (0 when absent), mode from "user_property_mode"
/// ("classic" when absent).
class DummyLogParameterValueRetriever : public ILogParameterValueRetriever {
public:
    int Level() const override;
    std::string Mode() const override;
};

}  // namespace services
