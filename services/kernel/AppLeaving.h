// IAppLeaving: the ads service's "the player leaves the app on purpose" flag (a
// login screen, a store page), so that no advertisement greets the return. The
// social login sets it through the registry before it opens its screen.
#pragma once

namespace services {

class IAppLeaving {
public:
    virtual ~IAppLeaving() = default;
    virtual void SetAppLeaving() = 0;
};

}  // namespace services
