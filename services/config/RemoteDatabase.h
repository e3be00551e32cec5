// Remote database scripts: a configuration database whose copy is overridden by the
// JSON text of one remote key. The last fetched text is stored, so the override
// holds on later offline starts; the kernel prefers the copy when there is one.
#pragma once

#include <memory>
#include <string_view>
#include <typeindex>

#include "services/kernel/ConfigDatabase.h"
#include "services/kernel/PlayerPrefString.h"

namespace services {

/// Remote keys whose JSON text overrides a configuration database.
enum class RemoteConfigDatabaseKey { game_setting = 0, shop_database = 1, level_database = 2 };
std::string_view NameOf(RemoteConfigDatabaseKey key);

class BaseRemoteDatabaseScript {
public:
    virtual ~BaseRemoteDatabaseScript() = default;
    virtual std::type_index GetDatabaseType() const = 0;
    /// The overridden copy, or nullptr.
    virtual ConfigDatabase* GetDatabase() const = 0;
    /// Deletes the stored text.
    virtual void Clear() = 0;
    /// Brings the copy up to date with remote configuration (or the stored text).
    virtual void LoadRemote() = 0;
    /// Keeps `origin` as the local database when its type is the script's.
    virtual void Register(ConfigDatabase* origin) = 0;
};

/// The script logic, for a database type given at run time.
class RemoteDatabaseScript : public BaseRemoteDatabaseScript {
public:
    RemoteDatabaseScript(std::type_index type, RemoteConfigDatabaseKey key);
    std::type_index GetDatabaseType() const override { return type_; }
    ConfigDatabase* GetDatabase() const override { return RemoteDatabase.get(); }
    void Clear() override { _playerPrefString.Clear(); }
    void LoadRemote() override;
    void Register(ConfigDatabase* origin) override;

    RemoteConfigDatabaseKey remoteKey;

protected:
    std::unique_ptr<ConfigDatabase> RemoteDatabase;
    ConfigDatabase* _originDatabase = nullptr;
    PlayerPrefString _playerPrefString;

private:
    void Resolve();
    std::type_index type_;
};

/// The script for database type T.
template <class T>
class BaseRemoteDatabase : public RemoteDatabaseScript {
public:
    explicit BaseRemoteDatabase(RemoteConfigDatabaseKey key)
        : RemoteDatabaseScript(typeid(T), key) {}
    T* Remote() const { return static_cast<T*>(GetDatabase()); }
};

}  // namespace services
