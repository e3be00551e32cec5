// LogParameter: one typed analytics parameter (key, type, value) as the service
// layer's records carry it, with the value the analytics backend receives.
#pragma once

#include <string>

#include "sdk/EventLog.h"
#include "services/kernel/AnalyticsNames.h"

namespace services {

enum class ParamType { BooleanType = 0, StringType = 1, IntType = 2, FloatType = 3 };

struct LogParameter {
    LogParameter(std::string key, std::string value);
    LogParameter(std::string key, const char* value);
    LogParameter(std::string key, int value);
    LogParameter(std::string key, float value);
    LogParameter(std::string key, bool value);
    LogParameter(ParameterEnum key, std::string value);
    LogParameter(ParameterEnum key, const char* value);
    LogParameter(ParameterEnum key, int value);
    LogParameter(ParameterEnum key, float value);
    LogParameter(ParameterEnum key, bool value);
    /// Every field and the type; a type outside the four is reported and read as text.
    LogParameter(int order, std::string key, ParamType type, std::string stringValue,
                 bool boolValue, int intValue, float floatValue);

    /// The backend parameter: a boolean goes as the text "True"/"False".
    sdk::EventParam Param() const;
    /// "key:Boolean:True", "key:String:text", "key:Int:3", "key:Float:0.5".
    std::string GetDisplay() const;

    int order = 0;
    std::string stringKey;
    ParamType type = ParamType::StringType;
    std::string stringValue;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.f;
};

}  // namespace services
