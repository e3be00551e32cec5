// The analytics records: one class per event, holding the event's fields. Posting
// a record turns it into its event name and an ordered list of typed parameters,
// adds the connection type and any extra parameters, and sends it to the analytics
// backend (and, on request, to attribution as a string map). A record posted before
// the backend is ready waits in the tracker's queue and goes out when it is flushed.
// Building the parameters has side effects on some records (user properties, the
// stored last screen); they happen on every GetParameters() call.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics/TavroEnums.h"
#include "services/kernel/AnalyticsNames.h"
#include "services/kernel/LogParameter.h"

namespace services {

/// An integer field left at this value is not set and is not sent.
inline constexpr int kTavroUnset = std::numeric_limits<int>::min();

class BaseTavroAnalyticLog {
public:
    virtual ~BaseTavroAnalyticLog() = default;

    /// Also to attribution: remembered when the record waits in the queue.
    bool PostAf = false;
    std::vector<LogParameter> _extra;

    /// Parameters sent after the record's own (and after the connection type).
    BaseTavroAnalyticLog& SetExtraParameter(std::vector<LogParameter> extra);

    /// The record's parameters, built anew on each call.
    virtual std::vector<LogParameter> GetParameters() = 0;
    virtual std::string EventName() const = 0;
    /// Sends the record (or queues it while the backend is not ready), then runs the
    /// record's own follow-up (the counted milestones). `logAf` also sends it to
    /// attribution; `debugLog` 1 or more writes it to the engine log, 1 and 2 also
    /// to the debug console.
    virtual void Post(bool logAf = false, int debugLog = 0);
    /// Sends `listParameters` to attribution as a string map under the event name.
    virtual void LogAf(const std::vector<LogParameter>& listParameters);
    virtual std::unique_ptr<BaseTavroAnalyticLog> Clone() const = 0;

    /// The sending step of Post alone, without the follow-up: what a queued record
    /// does when the queue is flushed.
    void Send(bool logAf, int debugLog);
    /// "Log: " + event name, then each parameter's display form, one a line.
    std::string DisplayText();
};

/// Gives a record class its copy for the queue.
template <class Derived>
class TavroLog : public BaseTavroAnalyticLog {
public:
    std::unique_ptr<BaseTavroAnalyticLog> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class TavroLogLevelStart : public TavroLog<TavroLogLevelStart> {
public:
    /// Levels whose first classic start also carries the player's revenue so far.
    static constexpr int kRevenueLevels[] = {4, 6, 10, 15, 20, 30, 40, 50};

    std::string level;
    std::string mode = "classic";
    bool setUserProperty = true;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::level_start));
    }
    /// Posts, then the level-start milestone.
    void Post(bool logAf = false, int debugLog = 0) override;
};

class TavroLogLevelEnd : public TavroLog<TavroLogLevelEnd> {
public:
    std::string level;
    std::string mode;
    int use_booster_count = 0;
    int play_time = 0;
    int move_count = 0;
    int score = kTavroUnset;
    int highest_score = kTavroUnset;
    bool success = false;
    bool is_first_play = false;
    std::string lose_cause;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::level_end));
    }
};

class TavroLogLevelUp : public TavroLog<TavroLogLevelUp> {
public:
    std::string level;
    std::string character;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::level_up));
    }
};

class TavroLogUseBooster : public TavroLog<TavroLogUseBooster> {
public:
    std::string name;
    std::string level;
    std::string mode;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::use_booster));
    }
};

class TavroLogPostScore : public TavroLog<TavroLogPostScore> {
public:
    int score = 0;
    std::string level;
    std::string mode;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::post_score));
    }
};

class TavroLogSpentTime : public TavroLog<TavroLogSpentTime> {
public:
    std::string placement;
    std::int64_t time_msec = 0;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::app_spent_time));
    }
};

/// The fields of the tutorial records.
struct TavroTutorialStep {
    std::string placement;
    int step = 0;
    std::vector<LogParameter> Parameters() const;
};

class TavroLogTutorialBegin : public TavroLog<TavroLogTutorialBegin>, public TavroTutorialStep {
public:
    std::vector<LogParameter> GetParameters() override { return Parameters(); }
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::tutorial_begin));
    }
};

class TavroLogTutorialComplete : public TavroLog<TavroLogTutorialComplete>,
                                 public TavroTutorialStep {
public:
    std::vector<LogParameter> GetParameters() override { return Parameters(); }
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::tutorial_complete));
    }
};

class TavroLogScreenView : public TavroLog<TavroLogScreenView> {
public:
    std::string screen_name;
    std::string screen_class;
    bool saveLastScreen = true;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::screen_view));
    }
};

/// The screen view of the last screen stored by a screen-view record.
class TavroLogLastScreenView : public TavroLog<TavroLogLastScreenView> {
public:
    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::screen_view));
    }
};

/// The fields of the virtual-currency records.
struct TavroVirtualCurrency {
    std::string virtual_currency_name;
    double value = 0.0;
    std::string placement;
    std::string item_type;
    std::string item_id;
    std::vector<LogParameter> Parameters() const;
};

class TavroLogEarnVirtualCurrency : public TavroLog<TavroLogEarnVirtualCurrency>,
                                    public TavroVirtualCurrency {
public:
    std::vector<LogParameter> GetParameters() override { return Parameters(); }
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::earn_virtual_currency));
    }
};

class TavroLogSpendVirtualCurrency : public TavroLog<TavroLogSpendVirtualCurrency>,
                                     public TavroVirtualCurrency {
public:
    std::vector<LogParameter> GetParameters() override { return Parameters(); }
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::spend_virtual_currency));
    }
};

class TavroLogCrossPromotion : public TavroLog<TavroLogCrossPromotion> {
public:
    std::vector<LogParameter> GetParameters() override { return {}; }
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::cross_pro));
    }
};

class TavroLogShowInterstitial : public TavroLog<TavroLogShowInterstitial> {
public:
    std::string placement;
    int level = kTavroUnset;
    std::string mode;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::show_interstitial));
    }
    /// Posts, then counts the interstitial towards its milestone.
    void Post(bool logAf = false, int debugLog = 0) override;
};

class TavroLogVideoRewarded : public TavroLog<TavroLogVideoRewarded> {
public:
    std::string placement;
    int level = kTavroUnset;
    std::string mode;
    std::string item_type;
    std::string item_id;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::video_rewarded));
    }
};

class TavroPaidAdClick : public TavroLog<TavroPaidAdClick> {
public:
    AdTypeLog ad_format = AdTypeLog::undefined;
    std::string ad_placement;
    std::string fb_instance_id;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::paid_ad_click));
    }
};

class TavroLogClickShop : public TavroLog<TavroLogClickShop> {
public:
    std::string action;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::click_shop));
    }
};

class TavroLogShowRate : public TavroLog<TavroLogShowRate> {
public:
    ShowRateOpenBy open_by = ShowRateOpenBy::user;
    ShowRateAction action = ShowRateAction::open;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::show_rate));
    }
};

class TavroLogClickIconShortcut : public TavroLog<TavroLogClickIconShortcut> {
public:
    std::string shortcut;

    std::vector<LogParameter> GetParameters() override;
    std::string EventName() const override {
        return std::string(NameOf(EventNameEnum::click_icon_shortcut));
    }
};

/// An event of any name with the parameters given.
class CustomTavroLog : public TavroLog<CustomTavroLog> {
public:
    explicit CustomTavroLog(std::string name, std::vector<LogParameter> logs = {});
    explicit CustomTavroLog(tavro_log_enum name, std::vector<LogParameter> logs = {});

    std::string _name;
    std::vector<LogParameter> _logs;

    std::vector<LogParameter> GetParameters() override { return _logs; }
    std::string EventName() const override { return _name; }
};

/// The connection type parameter's value: none, wifi, mobile or other.
network_connect_type CurrentConnectType();

}  // namespace services
