/*
 * Keeps a clone of a local database overwritten with a remote JSON text, and stores that text for
 * later runs. LoadRemote chooses the text and Resolve builds the copy from it, which needs a local
 * database given earlier through Register.
 */
#include "services/config/RemoteDatabase.h"

#include <nlohmann/json.hpp>

#include "services/config/RemoteConfigController.h"

namespace services {

std::string_view NameOf(RemoteConfigDatabaseKey key) {
    switch (key) {
        case RemoteConfigDatabaseKey::game_setting:
            return "game_setting";
        case RemoteConfigDatabaseKey::shop_database:
            return "shop_database";
        case RemoteConfigDatabaseKey::level_database:
            return "level_database";
    }
    return "";
}

RemoteDatabaseScript::RemoteDatabaseScript(std::type_index type, RemoteConfigDatabaseKey key)
    : remoteKey(key), _playerPrefString(std::string(NameOf(key)), ""), type_(type) {}

void RemoteDatabaseScript::Register(ConfigDatabase* origin) {
    if (origin && origin->type() == type_) _originDatabase = origin;
}

void RemoteDatabaseScript::LoadRemote() {
    if (!SharedRemoteConfigController::FireBaseRemoteReady) {
        if (_playerPrefString.Exist())
            Resolve();
        else
            RemoteDatabase.reset();
        return;
    }
    const std::string name(NameOf(remoteKey));
    if (RemoteConfigController::RemoteHasValue(name)) {
        const std::string text = RemoteConfigController::GetValue(name).text;
        if (text != _playerPrefString.Value()) {
            _playerPrefString.SetValue(text);
            Resolve();
        } else if (!RemoteDatabase) {
            // The text is unchanged but no copy exists yet, as on the first load of a run.
            Resolve();
        }
    } else {
        // The remote side has no value for the key, so the override ends and its stored text goes
        // too.
        _playerPrefString.Clear();
        RemoteDatabase.reset();
    }
}

void RemoteDatabaseScript::Resolve() {
    if (!_playerPrefString.Exist()) {
        RemoteDatabase.reset();
        return;
    }
    if (!_originDatabase) return;
    // A text that does not fit the database leaves the copy as it was.
    engine::Json json = engine::Json::parse(_playerPrefString.Value(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return;
    // The overwrite works on a fresh clone, so a failed one is dropped and the previous copy
    // stays.
    std::unique_ptr<ConfigDatabase> copy = _originDatabase->Clone();
    if (!copy || !copy->OverwriteFromJson(json, nullptr)) return;
    RemoteDatabase = std::move(copy);
}

}  // namespace services
