// PlayerPrefString: one stored text with a default for an absent key.
#pragma once

#include <string>

namespace services {

class PlayerPrefString {
public:
    PlayerPrefString(std::string key, std::string defaultValue);

    /// The key exists and its text is not empty.
    bool Exist() const;
    /// The stored text, or the default when absent.
    std::string Value() const;
    /// Stores only when the text differs from Value().
    void SetValue(const std::string& value);
    void Clear();
    const std::string& key() const { return _name; }

private:
    std::string _name;
    std::string _default;
};

}  // namespace services
