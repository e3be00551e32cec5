// PlayerPrefListInt: a stored list of integers (levels already reported, for one).
// `Current` is the live list; every change writes the whole list back at once.
#pragma once

#include <string>
#include <vector>

namespace services {

class PlayerPrefListInt {
public:
    /// Current = the stored list when the key exists, else a copy of the default
    /// (nothing is written). A stored text that does not decode is reported and the
    /// default is used; the stored text stays until the next write.
    PlayerPrefListInt(std::string key, std::vector<int> defaultValue);

    bool Contains(int value) const;
    /// Appends and writes unless present; false (and no write) when present.
    bool AddDistinct(int add);
    void Add(int add);
    /// Removes the first occurrence.
    void Remove(int remove);
    void RemoveAll(int remove);
    void Save();

    const std::string& key() const { return key_; }
    std::vector<int> Current;
    std::vector<int> defaultValue;

private:
    std::string key_;
};

}  // namespace services
