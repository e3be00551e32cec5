// AdNetwork: the stand-in for the mobile advertising network. It starts with a
// completion and an adapter status map, loads one advertisement per call (the answer
// is built on a worker thread and delivered on the main thread after a configurable
// delay, with a fill rate and the error codes of a real network), shows full-screen
// advertisements as a card over the game with a countdown and a close button (a
// rewarded one pays only when watched to the end), shows banners as a strip at the
// bottom of the screen, and reports paid impressions with their value in micros.
// Every request, load, show, close, reward and paid event lands in the event log
// under the service "ad_network". Failure modes (offline, no fill, slow, time-out,
// load error) are switchable for tests and for a person trying the game.
// Depends on core/CompletionQueue, core/Time, the interface kit, sdk/EventLog.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

enum class AdFormat { Banner, NativeBanner, Interstitial, Rewarded, AppOpen };
std::string_view NameOf(AdFormat format);

/// Load and show error codes, as the network reports them.
struct AdError {
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    static constexpr int kTimeout = 4;
    static constexpr int kAlreadyShown = 5;
    int code = kInternalError;
    std::string message;
};

/// The value of one paid impression.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string precision = "estimated";
    std::string currencyCode = "USD";
};

struct ResponseInfo {
    std::string responseId;
    /// The mediation adapter that served the advertisement.
    std::string adapterClassName;
};

/// How the next loads end.
enum class AdNetworkMode {
    Normal,   ///< fills at `fillRate`
    Offline,  ///< network error at once
    NoFill,   ///< every load answers "no fill"
    Timeout,  ///< every load fails with a time-out after `timeoutSeconds`
    Error,    ///< every load fails with an internal error
};

struct AdNetworkSettings {
    double initSeconds = 0.3;         ///< start to its completion (real seconds)
    double loadSeconds = 1.0;         ///< request to answer
    double slowLoadSeconds = 12.0;    ///< the same while `slow` is on
    double timeoutSeconds = 8.0;      ///< a time-out answers after this
    double fillRate = 1.0;            ///< share of loads that fill, 0..1
    std::uint32_t seed = 1;           ///< of the fill draws
    float interstitialSeconds = 5.f;  ///< countdown of the card
    float rewardedSeconds = 15.f;     ///< watched this long, a rewarded card pays
    float appOpenSeconds = 3.f;
    /// Close the card by itself this many real seconds after its countdown; < 0 never.
    float autoCloseAfterCountdown = -1.f;
    /// Value of one impression by format, in micros of the currency.
    std::int64_t bannerMicros = 400;
    std::int64_t nativeMicros = 900;
    std::int64_t interstitialMicros = 12000;
    std::int64_t rewardedMicros = 25000;
    std::int64_t appOpenMicros = 6000;
};

class AdNetwork;

/// A loaded interstitial, rewarded or app-open advertisement.
class FullScreenAd {
public:
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    /// The placement it was shown for ("" before it is shown).
    const std::string& placement() const { return placement_; }
    const ResponseInfo& GetResponseInfo() const { return response_; }
    /// Loaded, not yet shown, not destroyed.
    bool CanShowAd() const;
    /// Shows the card; `onReward` (rewarded only) runs when it was watched to the end.
    /// `placement` only labels the log.
    void Show(const std::string& placement = "", std::function<void()> onReward = {});
    void Destroy();
    bool destroyed() const { return destroyed_; }

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;

private:
    friend class AdNetwork;
    friend class AdCard;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unitId_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
    bool rewarded_ = false;
    std::string placement_;
    std::function<void()> onReward_;
};

enum class BannerPosition { Bottom, Top };

/// A banner or medium-rectangle view at the bottom of the screen.
class BannerView {
public:
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    /// Requests its advertisement; the answer arrives through the events below.
    void LoadAd();
    void Show();
    void Hide();
    void Destroy();
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_ && loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }
    /// Height on screen in pixels (0 until loaded).
    float GetHeightInPixels() const;
    const ResponseInfo& GetResponseInfo() const { return response_; }
    /// The user taps the banner: it opens its landing page (and the click is reported).
    void Click();
    /// The user comes back from the landing page.
    void CloseLandingPage();

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;

private:
    friend class AdNetwork;
    AdFormat format_ = AdFormat::Banner;
    std::string unitId_;
    ResponseInfo response_;
    AdNetwork* network_ = nullptr;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
    bool paid_ = false;
};

class AdNetwork {
public:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    /// Adapter name to its state ("Ready", "NotReady").
    using StatusMap = std::map<std::string, std::string>;

    explicit AdNetwork(AdNetworkSettings settings = {});
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    /// Starts the network; `done` runs on the main thread with the adapter states.
    void Initialize(std::function<void(const StatusMap&)> done);
    bool initialized() const { return initialized_; }
    void SetTestDeviceIds(std::vector<std::string> ids);
    const std::vector<std::string>& testDeviceIds() const { return testDevices_; }

    /// Loads an interstitial, rewarded or app-open advertisement.
    void Load(AdFormat format, const std::string& unitId, LoadDone done);
    /// A banner view (not loaded yet); the network keeps it until it is destroyed.
    std::shared_ptr<BannerView> CreateBanner(AdFormat format, const std::string& unitId,
                                             BannerPosition position = BannerPosition::Bottom);
    /// Writes the ad inspector's report (units, loaded formats) to the log.
    void OpenAdInspector();

    // The card on screen.
    /// The full-screen advertisement showing now, or nullptr.
    FullScreenAd* showing() const { return showing_.get(); }
    /// Real seconds left of the showing card's countdown (0 when none).
    float CountdownLeft() const;
    /// Closes the showing card as its close button does.
    void CloseShowing();
    /// The user taps the showing advertisement.
    void ClickShowing();
    /// Steps the showing card; called by its on-screen object every tick.
    void Tick();

    // Switches.
    void SetMode(AdNetworkMode mode) { mode_ = mode; }
    AdNetworkMode mode() const { return mode_; }
    void SetSlow(bool slow) { slow_ = slow; }
    void SetFillRate(double rate) { settings_.fillRate = rate; }
    AdNetworkSettings& settings() { return settings_; }
    /// Loads asked for and not answered yet.
    int loadsInFlight() const { return inFlight_; }

    /// The network of the running game (a default one if none is installed).
    static AdNetwork& Default();
    /// Installs the process-wide network (not owned); nullptr uninstalls it.
    static void SetDefault(AdNetwork* network);

    /// Appends one row to the event log: format, placement, unit, result, real and
    /// game time.
    static void Log(const std::string& event, AdFormat format, const std::string& placement,
                    const std::string& unitId, const std::string& result);

private:
    friend class FullScreenAd;
    friend class BannerView;
    friend class AdOverlay;
    void ShowCard(const std::shared_ptr<FullScreenAd>& ad);
    void LoadBanner(BannerView& view);
    /// Reports the impression of a banner once per load, when it is first on screen.
    void PayBanner(BannerView& view);
    void Deliver(double seconds, std::function<void()> work);
    /// How a load ends; nothing means it fills.
    std::optional<AdError> DecideLoad(double& seconds);
    std::int64_t MicrosOf(AdFormat format) const;
    float CountdownTotal(AdFormat format) const;

    AdNetworkSettings settings_;
    AdNetworkMode mode_ = AdNetworkMode::Normal;
    bool slow_ = false;
    bool initialized_ = false;
    int inFlight_ = 0;
    std::uint64_t responses_ = 0;
    std::uint32_t rng_;
    std::vector<std::string> testDevices_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    /// Loaded full-screen advertisements not shown yet.
    std::vector<std::weak_ptr<FullScreenAd>> pendingShow_;
    std::shared_ptr<FullScreenAd> showing_;
    double showStart_ = 0.0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
