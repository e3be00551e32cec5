// PrefStore: the player's preferences, ints, floats and strings under string keys,
// kept in one small SQLite file per store. Every write is on disk when the call
// returns (writes grouped in a Batch: when the batch closes); reads come from memory. A damaged file never stops the game: it is moved
// aside and the store starts empty. Depends on core/Log; SQLite stays in the source.
// Not thread-safe: the game reads and writes preferences from the main thread.
#pragma once

#include <memory>
#include <string>

namespace engine {

/// A persistent key-value store; one value per key, each with its type.
class PrefStore {
public:
    /// Opens, creating if needed, the store file at `path` (":memory:" keeps it in memory).
    explicit PrefStore(std::string path);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The value stored under `key`, or `defaultValue` if absent or of another type.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The value stored under `key`, or `defaultValue` if absent or of another type.
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    /// The value stored under `key`, or `defaultValue` if absent or of another type.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    /// Stores `value` under `key`, replacing any value of any type.
    void SetInt(const std::string& key, int value);
    /// Stores `value` under `key`, replacing any value of any type.
    void SetFloat(const std::string& key, float value);
    /// Stores `value` under `key`, replacing any value of any type.
    void SetString(const std::string& key, const std::string& value);

    /// Whether a value of any type is stored under `key`.
    bool HasKey(const std::string& key) const;
    /// Removes `key` and its value.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();
    /// Kept for callers written against stores that buffer writes; every write is durable.
    void Save();

    /// Groups the writes made while it is open: they reach the file together when the
    /// outermost open batch of the store closes, so a crash leaves all of them or none.
    /// Reads see each write at once, as always. A batch must not outlive its store.
    class Batch {
    public:
        explicit Batch(PrefStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefStore& store_;
    };

    /// The path given at construction.
    const std::string& path() const;
    /// True when the file found at open was unreadable and was moved aside.
    bool recoveredFromCorruption() const;

    /// The process-wide store used by the game (an in-memory one if none is installed).
    static PrefStore& Default();
    /// Installs the process-wide store (not owned); nullptr uninstalls it.
    static void SetDefault(PrefStore* store);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
