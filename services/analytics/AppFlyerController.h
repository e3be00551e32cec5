// AppFlyerController: the attribution service. At the kernel's registration step it
// starts the attribution SDK (with its ad-revenue module) under the player's
// persistent customer identifier, which it also gives the analytics backend and crash
// reporting as their user id once the backend is ready. It reports the install's
// conversion data to analytics once per installation, as "af_conversion_data" with
// at most 25 parameters, the most telling first. It is the attribution outlet of the
// service layer: SendEvent forwards an event and its values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "sdk/AppsFlyer.h"
#include "services/kernel/BaseService.h"
#include "services/kernel/EventOutlets.h"
#include "services/kernel/LogParameter.h"
#include "services/kernel/PlayerPrefInt.h"

namespace services {

/// The settings of the attribution service.
struct AppFlyerSettings {
    /// The studio's developer key of the attribution service (22 letters and digits).
    std::string devKey;
    /// The Play application identifier; "" = the platform's.
    std::string appID_GP;
    std::string appID_IOS;
    std::string UWPAppID;
    bool isDebug = false;
};

class AppFlyerController : public BaseService, public sdk::IAppsFlyerConversionData {
public:
    explicit AppFlyerController(AppFlyerSettings settings = {});
    ~AppFlyerController() override;

    AppFlyerSettings settings;

    static constexpr const char* kCustomerUserIdKey = "CustomerUserId";
    static constexpr const char* kConversionLoggedKey = "ConversionLogged";
    static constexpr const char* kConversionEvent = "af_conversion_data";
    static constexpr std::size_t kMaxConversionParameters = 25;
    static constexpr std::size_t kMaxConversionValueLength = 100;
    /// Seconds after the backend is ready before the user id and the conversion go out.
    static constexpr float kAfterReadySeconds = 3.f;
    static constexpr float kInitialisedAfterSeconds = 2.f;

    /// The stored customer identifier: UTC milliseconds since 1970, "-", then 24
    /// letters and digits; created on the first read.
    static std::string CustomerUserId();

    static void SendEvent(const std::string& eventName, const StringMap& eventValues = {});

    /// The conversion payload as analytics parameters: entries with a value of at most
    /// 100 characters, the most telling keys first (JSON order within a rank), at most
    /// 25. A payload that is not a JSON object gives none and names the problem.
    static std::vector<LogParameter> ConversionParameters(const std::string& json,
                                                          std::string* error = nullptr);
    /// 0 for the keys that come first, 1 and 2 for those that may be cut.
    static int ConversionPriority(const std::string& key);

    void Register() override;

    // The attribution SDK's callbacks.
    void onConversionDataSuccess(const std::string& json) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& json) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Outlet final : IAttributionOutlet {
        void SendEvent(const std::string& name, const StringMap& values) override;
    };

    engine::Routine MarkInitialised();
    engine::Routine GiveUserIds();
    engine::Routine LogConversion(std::string json);

    Outlet outlet_;
    PlayerPrefInt conversionLogged_{kConversionLoggedKey};
};

}  // namespace services
