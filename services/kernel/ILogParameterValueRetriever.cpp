/*
 * Both values are read from the preference store on each call, so a newly stored level or mode
 * shows at once.
 */
#include "services/kernel/ILogParameterValueRetriever.h"

#include "engine/prefs/PrefStore.h"

namespace services {

int DummyLogParameterValueRetriever::Level() const {
    return engine::PrefStore::Default().GetInt("user_property_level", 0);
}

std::string DummyLogParameterValueRetriever::Mode() const {
    return engine::PrefStore::Default().GetString("user_property_mode", "classic");
}

}  // namespace services
