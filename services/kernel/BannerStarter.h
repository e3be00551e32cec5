// IBannerStarter: the ads service's "start enabling the banner" step, which the
// kernel asks for when the first tutorial is finished.
#pragma once

namespace services {

class IBannerStarter {
public:
    virtual ~IBannerStarter() = default;
    virtual void StartEnableBanner() = 0;
};

}  // namespace services
