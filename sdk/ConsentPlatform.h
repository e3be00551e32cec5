// ConsentPlatform: the stand-in for the user-messaging (consent) platform. It
// updates the consent information for request parameters (under-age tag, debug
// geography for test devices), says whether a consent form is available and what the
// consent status is, loads the form and shows it as a real popup with "Consent" and
// "Do not consent". The answer is written as the IAB TCF v2 strings to the device's
// default shared preferences, and the status persists across runs as the real
// platform keeps it. Answers arrive on the main thread after a short delay. Every
// call and answer lands in the event log under the service "consent_platform".
// Failure modes (offline update, form error) are switchable.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* NameOf(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    /// Hashed identifiers of test devices; "SIMULATOR" names every emulator (and the desktop).
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

struct FormError {
    int errorCode = 0;
    std::string message;
};

enum class ConsentPlatformMode {
    Normal,
    Offline,    ///< updates fail with a network error
    FormError,  ///< loading the form fails
};

struct ConsentPlatformSettings {
    double updateSeconds = 0.4;
    double loadSeconds = 0.3;
    /// Where this device is when no debug geography applies.
    bool deviceInEea = true;
    /// The desktop counts as an emulator, a test device to which debug geographies apply.
    bool testDevice = true;
};

class ConsentPlatform;

class ConsentForm {
public:
    /// Shows the popup; `dismissed` runs on the main thread after the user answered.
    void Show(std::function<void(std::optional<FormError>)> dismissed);

private:
    friend class ConsentPlatform;
    ConsentPlatform* platform_ = nullptr;
};

class ConsentPlatform {
public:
    using Done = std::function<void(std::optional<FormError>)>;
    using FormLoaded = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    explicit ConsentPlatform(ConsentPlatformSettings settings = {});
    ~ConsentPlatform();
    ConsentPlatform(const ConsentPlatform&) = delete;
    ConsentPlatform& operator=(const ConsentPlatform&) = delete;

    void Update(const ConsentRequestParameters& request, Done done);
    bool IsConsentFormAvailable() const { return formAvailable_; }
    ConsentStatus GetConsentStatus() const;
    void LoadConsentForm(FormLoaded done);
    /// Forgets the status and the TCF strings.
    void Reset();

    // The form on screen.
    bool formShowing() const { return static_cast<bool>(dismissed_); }
    /// Answers the showing form as its buttons do.
    void Answer(bool consent);

    void SetMode(ConsentPlatformMode mode) { mode_ = mode; }
    ConsentPlatformSettings& settings() { return settings_; }

    /// The platform of the running game (a default one if none is installed).
    static ConsentPlatform& Default();
    static void SetDefault(ConsentPlatform* platform);

    /// Key of the stored status in the shared preferences.
    static constexpr const char* kStatusKey = "UMP_consentStatus";
    static constexpr int kVendorListLength = 1000;

private:
    friend class ConsentForm;
    void ShowForm(Done dismissed);
    void WriteTcf(bool consent) const;
    static void Log(const std::string& event, const std::string& result);

    ConsentPlatformSettings settings_;
    ConsentPlatformMode mode_ = ConsentPlatformMode::Normal;
    bool updated_ = false;
    bool formAvailable_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    Done dismissed_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
