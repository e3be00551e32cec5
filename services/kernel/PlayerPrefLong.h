// PlayerPrefLong: one stored 64-bit integer. The store has no 64-bit integers, so
// the value is kept as its decimal text, which loses nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace services {

class PlayerPrefLong {
public:
    /// Reads the stored text once. A text that is not a decimal 64-bit integer is
    /// reported, leaves the value 0 and makes valid() false; the text stays stored
    /// until the next write.
    explicit PlayerPrefLong(std::string key);

    std::int64_t Value() const { return _currentValue; }
    void SetValue(std::int64_t value);
    bool valid() const { return valid_; }
    const std::string& error() const { return error_; }
    const std::string& key() const { return _name; }

    std::function<void(std::int64_t)> OnChanged;

private:
    std::string _name;
    std::int64_t _currentValue = 0;
    bool valid_ = true;
    std::string error_;
};

}  // namespace services
