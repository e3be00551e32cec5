/*
 * Builds typed analytics parameters and turns them into the backend's form or a readable line.
 * Each typed constructor sets the type tag and the one matching value field, leaving the others at
 * their defaults; those with an enum key look up its name and delegate. Param and GetDisplay
 * switch on the tag, so value fields that do not match it are ignored.
 */
#include "services/kernel/LogParameter.h"

#include <charconv>
#include <utility>

#include "engine/core/Log.h"

namespace services {

LogParameter::LogParameter(std::string key, std::string value)
    : stringKey(std::move(key)), type(ParamType::StringType), stringValue(std::move(value)) {}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and beats the one to std::string. A null pointer becomes empty text.
LogParameter::LogParameter(std::string key, const char* value)
    : LogParameter(std::move(key), std::string(value ? value : "")) {}
LogParameter::LogParameter(std::string key, int value)
    : stringKey(std::move(key)), type(ParamType::IntType), intValue(value) {}
LogParameter::LogParameter(std::string key, float value)
    : stringKey(std::move(key)), type(ParamType::FloatType), floatValue(value) {}
LogParameter::LogParameter(std::string key, bool value)
    : stringKey(std::move(key)), type(ParamType::BooleanType), boolValue(value) {}
LogParameter::LogParameter(ParameterEnum key, std::string value)
    : LogParameter(std::string(NameOf(key)), std::move(value)) {}
LogParameter::LogParameter(ParameterEnum key, const char* value)
    : LogParameter(std::string(NameOf(key)), value) {}
LogParameter::LogParameter(ParameterEnum key, int value)
    : LogParameter(std::string(NameOf(key)), value) {}
LogParameter::LogParameter(ParameterEnum key, float value)
    : LogParameter(std::string(NameOf(key)), value) {}
LogParameter::LogParameter(ParameterEnum key, bool value)
    : LogParameter(std::string(NameOf(key)), value) {}

LogParameter::LogParameter(int order_, std::string key, ParamType type_, std::string stringValue_,
                           bool boolValue_, int intValue_, float floatValue_)
    : order(order_),
      stringKey(std::move(key)),
      type(type_),
      stringValue(std::move(stringValue_)),
      boolValue(boolValue_),
      intValue(intValue_),
      floatValue(floatValue_) {
    // An enum object can hold a number outside its names, such as a cast 7; that case falls
    // through to the report.
    switch (type) {
        case ParamType::BooleanType:
        case ParamType::StringType:
        case ParamType::IntType:
        case ParamType::FloatType:
            return;
    }
    engine::Log::Error("analytics parameter " + stringKey + ": type " +
                       std::to_string(static_cast<int>(type)) +
                       " is not one of the four; it is sent as text");
    // Only the tag changes: the text sent is stringValue as passed, even when the caller filled
    // another field.
    type = ParamType::StringType;
}

sdk::EventParam LogParameter::Param() const {
    switch (type) {
        case ParamType::BooleanType:
            return sdk::EventParam::Text(stringKey, boolValue ? "True" : "False");
        case ParamType::StringType:
            return sdk::EventParam::Text(stringKey, stringValue);
        case ParamType::IntType:
            return sdk::EventParam::Int(stringKey, intValue);
        case ParamType::FloatType:
            return sdk::EventParam::Float(stringKey, floatValue);
    }
    // Reached when the public type field was changed after construction to a number outside the
    // four; it is handled as text, as in the constructor.
    return sdk::EventParam::Text(stringKey, stringValue);
}

std::string LogParameter::GetDisplay() const {
    switch (type) {
        case ParamType::BooleanType:
            return stringKey + ":Boolean:" + (boolValue ? "True" : "False");
        case ParamType::StringType:
            return stringKey + ":String:" + stringValue;
        case ParamType::IntType:
            return stringKey + ":Int:" + std::to_string(intValue);
        case ParamType::FloatType: {
            // to_chars gives the shortest text that reads back as the same float, "0.5" where
            // std::to_string gives "0.500000". It writes no terminating zero, hence the string
            // built from the range.
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, floatValue).ptr;
            return stringKey + ":Float:" + std::string(buffer, end);
        }
    }
    return stringKey;
}

}  // namespace services
