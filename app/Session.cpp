/*
 * Plays a JSON script of taps, drags, shots and waits against the game without a window and prints
 * a transcript. RunSession reads the script, Check validates it, Start builds the runtime with its
 * own clock and preferences, and Run passes the steps to Play one at a time. Input enters through
 * host_; on a tick, Poll compares the game with the fields that hold the previous state and
 * records the differences as events. Most waitFor conditions read those same fields, so they see
 * the state of the last tick.
 */
#include "app/Session.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Game.h"
#include "app/Options.h"
#include "base/DeviceClock.h"
#include "base/GameManager.h"
#include "base/PlayerData.h"
#include "base/TG_AdManager.h"
#include "board/GameController.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/platform/OffscreenHost.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "progression/LevelSelectButton.h"
#include "progression/LevelSelectButtonSpawner.h"
#include "progression/LoadingManager.h"
#include "screens/UIPopupBase.h"
#include "screens/UIPopupController.h"
#include "screens/UIPopupLose.h"
#include "screens/UIInGameController.h"
#include "screens/UISelectLevelController.h"
#include "screens/UITopController.h"
#include "sdk/AdNetwork.h"
#include "sdk/ConsentPlatform.h"
#include "services/ads/AdsManager.h"
#include "services/kernel/Kernel.h"
#include "shooter/Bullet.h"
#include "shooter/GunController.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::Vector2;
using base::GameState;

// A fixed start, so that a script without "clock" begins at the same date in each run.
constexpr const char* kDefaultClock = "2026-01-01T12:00:00";

// Keeps milliseconds: a time of 0.016667 becomes 0.017.
double Rounded(double t) {
    return std::round(t * 1000.0) / 1000.0;
}

/// "YYYY-MM-DDTHH:MM:SS" as local ticks; false for anything else.
bool ParseClock(const std::string& text, std::int64_t& ticks) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The final %c catches trailing text. A full match fills exactly six fields; "12:00:00Z" fills
    // a seventh and a shorter text fewer, so both are refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // The calendar test refuses dates such as 2026-02-30. The tests for negative values are needed
    // because %2d also reads "-1".
    if (!date.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return false;
    // Whole days since 1970-01-01 plus the time of day: 1970-01-02T01:00:00 gives 86400 + 3600 =
    // 90000 seconds. No time zone is applied, so the result stays local time.
    const std::int64_t seconds = sys_days{date}.time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + s;
    ticks = base::DeviceClock::TICKS_AT_UNIX_EPOCH + seconds * base::DeviceClock::TICKS_IN_SECONDS;
    return true;
}

/// A stored key as the store holds it (integer, text or number), null when absent.
Json StoredValue(const std::string& key) {
    engine::PrefStore& store = engine::PrefStore::Default();
    if (!store.HasKey(key)) return nullptr;
    // The type of a key is found by trial: a getter that returns something other than its marker
    // default is taken to have found a value of its type.
    const std::string none = "\x01";
    if (std::string text = store.GetString(key, none); text != none) return text;
    // INT_MIN serves as the marker but could also be the stored value. The second read, with 0 as
    // the default, returns INT_MIN only in that case.
    if (int v = store.GetInt(key, INT_MIN); v != INT_MIN || store.GetInt(key, 0) == INT_MIN) return v;
    return store.GetFloat(key, 0.f);
}

// One playing of one script: call Check first, then Run once. Check also settles the screen size
// and whether pictures are needed, and Start relies on both. The session owns the store, the
// runtime and the host.
class Session {
public:
    Session(const Options& options, Json script) : options_(options), script_(std::move(script)) {}
    ~Session();
    /// Validates the script; false with a message naming the file and the field.
    bool Check(std::string& error);
    // Returns 0 when no step failed and 1 otherwise; a "quit" that ends the list early still
    // counts as success.
    int Run(std::FILE* out, std::FILE* err);

private:
    void Start();
    void Record(Json event);
    void Poll();
    void Tick(int ticks = 1);
    bool WaitUntil(const std::function<bool()>& done, double seconds);
    bool Play(const Json& step, std::string& error);
    bool TapScreen(Vector2 screen);
    bool TapButton(const std::string& name, std::string& error);
    bool TapLevel(int level, std::string& error);
    bool Drag(Vector2 from, Vector2 to, double seconds);
    bool Shoot(float degrees, std::string& error);
    bool Condition(const std::string& what, bool& known) const;
    // Scripts count y from the top and the engine from the bottom: on a screen 800 high, (10, 100)
    // becomes (10, 700).
    Vector2 FromTopLeft(Vector2 p) const { return {p.x, float(height_) - p.y}; }
    static bool ReadyToShoot();
    Json Progress() const;

    // A copy, because Start writes the data folder and the settled size into it.
    Options options_;
    Json script_;
    std::string scriptName_;
    int width_ = 450, height_ = 800;
    // Set by Check when a step takes a picture; Start then creates the offscreen host instead of
    // the headless one.
    bool screenshots_ = false;
    // Stays empty when --data-dir was given, which keeps the destructor from deleting that folder.
    fs::path tempDir_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::OffscreenHost> offscreen_;
    std::unique_ptr<engine::HeadlessHost> headless_;
    // Not owned: points to headless_ or to the stepper inside offscreen_.
    engine::HeadlessHost* host_ = nullptr;
    // Once set, Tick runs nothing more and Run leaves its loop.
    bool quit_ = false;

    Json events_ = Json::array();
    Json ads_ = Json::array();
    // What the last tick showed.
    std::string scene_;
    // popup_ is the map's popup and levelPopup_ the level scene's; "popup:NAME" looks at both.
    std::string popup_;
    std::string levelPopup_;
    // Kept apart from levelEnded_ because a continue can take a loss back, while a win or a load
    // error is final until the scene changes.
    bool lost_ = false;
    std::string adCard_;
    bool consent_ = false;
    bool levelStarted_ = false;
    bool levelEnded_ = false;
    int levelNumber_ = 0;
};

Session::~Session() {
    // These callbacks capture this session, so they are removed before the members they use are
    // destroyed.
    engine::Button::onAnyClick = nullptr;
    progression::LevelSelectButton::onSelected = nullptr;
    base::TG_AdManager::onRequest = nullptr;
    // The hosts were built on the runtime and go before it. The store goes last, after the default
    // pointer to it has been cleared.
    offscreen_.reset();
    headless_.reset();
    runtime_.reset();
    engine::PrefStore::SetDefault(nullptr);
    prefs_.reset();
    // Start replaced the clock for the whole process and steps may have shifted it.
    base::DeviceClock::Reset();
    if (!tempDir_.empty()) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(tempDir_, ec);
    }
}

bool Session::Check(std::string& error) {
    // Problems are collected here while the checks go on, but only the first is handed back.
    engine::FieldReport report(options_.sessionScript);
    engine::JsonField root(script_, report);
    if (!root.IsObject()) {
        error = options_.sessionScript + ": a session script is a JSON object with \"steps\"";
        return false;
    }
    root.OnlyMembers({"seed", "size", "clock", "prefs", "steps"});
    std::int32_t seed = 0;
    root["seed"].ReadBetween(seed, 0, INT_MAX);
    Vector2 size;
    if (root["size"].Read(size) && (size.x < 16 || size.y < 16 || size.x > 8192 || size.y > 8192))
        root["size"].Fail("needs [width, height] in pixels, 16 to 8192 each");
    std::string clock = kDefaultClock;
    std::int64_t ticks = 0;
    if (root["clock"].Read(clock) && !ParseClock(clock, ticks))
        root["clock"].Fail("needs a local date and time \"YYYY-MM-DDTHH:MM:SS\"");
    const engine::JsonField prefs = root["prefs"];
    if (prefs.exists() && prefs.ExpectObject())
        for (const auto& [key, value] : prefs.Members())
            if (!value.json().is_number() && !value.json().is_string())
                value.Fail("a stored value is a number or a text");
    const engine::JsonField steps = root["steps"];
    if (steps.Expect() && steps.ExpectArray()) {
        static const std::initializer_list<std::string_view> kActions = {
            "wait", "waitFor", "tap", "tapLevel", "drag", "shoot", "key", "clock", "prefs", "screenshot"};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const engine::JsonField step = steps[i];
            if (!step.IsObject()) {
                step.Fail("a step is an object with one action");
                continue;
            }
            // "timeout" and "seconds" qualify an action and are not counted: a drag with "seconds"
            // has one action, while "seconds" alone has none and fails.
            int actions = 0;
            for (const auto& [key, value] : step.Members()) {
                if (key == "timeout" || key == "seconds") continue;
                // An unknown name is not counted either, so such a step is also reported for its
                // number of actions; the message about the name comes first.
                if (std::find(kActions.begin(), kActions.end(), key) == kActions.end()) {
                    value.Fail("unknown action (use wait, waitFor, tap, tapLevel, drag, shoot, key, clock, prefs or screenshot)");
                    continue;
                }
                ++actions;
                if (key == "screenshot") screenshots_ = true;
            }
            if (actions != 1) step.Fail("needs exactly one action");
        }
    }
    if (!report.ok()) {
        error = report.first();
        return false;
    }
    // Reached only when the whole script has passed. The script's size replaces 450x800, and
    // --size from the command line replaces both.
    if (root["size"].exists()) {
        width_ = int(size.x);
        height_ = int(size.y);
    }
    if (options_.sizeGiven) {
        width_ = options_.width;
        height_ = options_.height;
    }
    return true;
}

void Session::Start() {
    if (!options_.dataDirGiven) {
        // A fresh folder keeps the player's own progress out of the session. The pattern is a
        // writable array because mkdtemp puts the real name in place of the X characters.
        char pattern[] = "/tmp/bubble-rescue-session-XXXXXX";
        if (const char* dir = ::mkdtemp(pattern)) tempDir_ = dir;
        options_.dataDir = tempDir_.string();
    }
    // StartGame takes the screen size from the options, so the settled size goes back into them.
    options_.width = width_;
    options_.height = height_;
    prefs_ = OpenPrefs(options_);
    engine::PrefStore::SetDefault(prefs_.get());
    // Written before the runtime exists, so the first scene already finds these values.
    if (script_.contains("prefs"))
        for (const auto& [key, value] : script_["prefs"].items()) {
            // The type follows the script's spelling: 5 is stored as an integer, 5.0 as a float.
            if (value.is_string()) prefs_->SetString(key, value.get<std::string>());
            else if (value.is_number_integer()) prefs_->SetInt(key, value.get<int>());
            else prefs_->SetFloat(key, value.get<float>());
        }
    std::int64_t start = 0;
    // Check has already parsed the same text, so the result is not tested again.
    ParseClock(script_.value("clock", std::string(kDefaultClock)), start);
    // The device clock runs with the game's own time, so that a wait of five minutes
    // refills a life; the script moves it further with "clock".
    base::DeviceClock::SetSource([start] {
        // The start is captured by value, since the local is gone once Start returns. After 2 s of
        // game time the clock reads start plus two seconds' worth of ticks.
        return start + std::llround(engine::Time::unscaledTime() * double(base::DeviceClock::TICKS_IN_SECONDS));
    });

    engine::RuntimeConfig config;
    // --seed comes before the script's seed; with neither, the seed is 0.
    config.seed = options_.seedGiven ? options_.seed : script_.value("seed", 0u);
    runtime_ = std::make_unique<engine::Runtime>(config);
    if (screenshots_) {
        // Both hosts are driven through the same kind of stepper, so the rest of the class need
        // not know which one is in use.
        offscreen_ = std::make_unique<engine::OffscreenHost>(*runtime_, width_, height_);
        host_ = &offscreen_->headless();
    } else {
        headless_ = std::make_unique<engine::HeadlessHost>(*runtime_);
        host_ = headless_.get();
    }
    // The splash stays on, so the session passes through the same first scene as an ordinary
    // start.
    StartGame(*runtime_, options_, true, engine::AudioBackendKind::Silent);
    engine::Screen::SetSize(width_, height_);

    engine::Button::onAnyClick = [this](const engine::Button& b) {
        Record({{"type", "button"}, {"name", b.gameObject().name}});
    };
    progression::LevelSelectButton::onSelected = [this](int level) {
        Record({{"type", "button"}, {"name", "LevelSelectButton"}, {"levelButton", level}});
    };
    base::TG_AdManager::onRequest = [this](const base::AdRequest& r) {
        // The plain record goes to the transcript's "ads" list; with a type added, it is recorded
        // among the events too.
        Json ad{{"placement", r.placement}, {"format", r.format}, {"result", r.result}};
        ads_.push_back(ad);
        ad["type"] = "ad";
        Record(ad);
    };
    // Poll hangs on the host's tick, so a change in the middle of a long wait is recorded with its
    // own frame and time.
    host_->onTick = [this](std::int64_t) { Poll(); };
}

// Collects the stored progress: main keys that are absent appear as null, while absent star keys
// are left out.
Json Session::Progress() const {
    using base::PlayerData;
    Json keys = Json::object();
    for (const char* key : {PlayerData::LEVEL, PlayerData::BEST_LEVEL_FINISH, PlayerData::CURRENT_LIVE,
                            PlayerData::TIME_STAMP, PlayerData::UNLIMIT_LIVE, PlayerData::FIRST_TIME_OPEN_APP})
        keys[key] = StoredValue(key);
    const int best = engine::PrefStore::Default().GetInt(PlayerData::BEST_LEVEL_FINISH, 1);
    // Looks one level past the best finished one: a best level of 3 checks the stars of levels 1
    // to 4.
    for (int level = 1; level <= best + 1; ++level)
        if (Json v = StoredValue(PlayerData::NumberStarKey(level)); !v.is_null())
            keys[PlayerData::NumberStarKey(level)] = v;
    return keys;
}

void Session::Record(Json event) {
    // Stamped here so that events carry the same extra fields wherever they are recorded.
    event["frame"] = engine::Time::frameCount();
    event["time"] = Rounded(engine::Time::unscaledTime());
    // What the player has after it, as the stored keys say (absent keys read their defaults).
    engine::PrefStore& store = engine::PrefStore::Default();
    event["lives"] = store.GetInt(base::PlayerData::CURRENT_LIVE, base::PlayerData::GetMaxLive());
    event["currentLevel"] = store.GetInt(base::PlayerData::LEVEL, 1);
    event["bestLevel"] = store.GetInt(base::PlayerData::BEST_LEVEL_FINISH, 1);
    events_.push_back(std::move(event));
}

namespace {

const screens::UIPopupLose* LosePopup() {
    const auto* popups = screens::UIPopupController::Instance;
    return popups ? popups->GetPopup<screens::UIPopupLose>(screens::PopupType::Lose) : nullptr;
}

// The popup of the level scene on screen: the start banner, a popup of the controller's
// table, or the one of a level that could not be opened.
std::string LevelPopupName() {
    const auto* popups = screens::UIPopupController::Instance;
    // An empty name means no popup, which is how Poll notices one opening or closing.
    if (!popups) return "";
    if (popups->startGamePopup && popups->startGamePopup->gameObject().activeSelf()) return "StartGame";
    if (popups->loadErrorPopup && popups->loadErrorPopup->gameObject().activeSelf()) return "LoadError";
    return screens::UIPopupController::PopupName(popups->ShownPopup());
}

}  // namespace

// Each block compares what is shown now with the field kept from the last tick, records the
// difference and updates the field. A popup that replaces another is recorded as a closing, then
// an opening. The scene comes first because its change resets the level fields the later blocks
// use.
void Session::Poll() {
    const engine::Scene* active = runtime_->sceneManager().GetActiveScene();
    const std::string scene = active ? active->name() : "";
    if (scene != scene_) {
        // Leaving a level that is neither won nor lost ends it as "left". This comes before the
        // reset, which would lose the state, and before the scene event, which keeps the events in
        // order.
        if (levelStarted_ && !levelEnded_ && !lost_) Record({{"type", "levelEnd"}, {"levelNumber", levelNumber_}, {"result", "left"}});
        levelStarted_ = levelEnded_ = false;
        // Cleared without a closing event of its own; the scene event that follows implies it.
        levelPopup_.clear();
        lost_ = false;
        scene_ = scene;
        Record({{"type", "scene"}, {"scene", scene}});
    }
    const auto* map = screens::UISelectLevelController::Instance;
    // No map counts as no popup, so leaving the map with one open records its closing.
    const std::string popup = map ? screens::UISelectLevelController::PopupName(map->showPopup) : "";
    if (popup != popup_) {
        if (!popup_.empty()) Record({{"type", "popup"}, {"popup", popup_}, {"shown", false}});
        if (!popup.empty()) {
            Json e{{"type", "popup"}, {"popup", popup}, {"shown", true}};
            // The level popup names its level and whether the map shows that level open.
            if (map->showPopup == screens::UISelectLevelController::ShowPopup::SelectLevel) {
                const int level = engine::PrefStore::Default().GetInt(base::PlayerData::LEVEL, 1);
                e["levelNumber"] = level;
                e["levelOpen"] = progression::LevelSelectButton::IsOpen(level);
            }
            Record(e);
        }
        popup_ = popup;
    }
    // The ad network's card and the consent form lie over every scene.
    const sdk::FullScreenAd* ad = sdk::AdNetwork::Default().showing();
    // Ads are told apart by format alone: one that follows another of the same format with no tick
    // between them makes no new event.
    const std::string adCard = ad ? std::string(sdk::NameOf(ad->format())) : "";
    if (adCard != adCard_) {
        if (!adCard_.empty()) Record({{"type", "popup"}, {"popup", "AdCard"}, {"shown", false}, {"format", adCard_}});
        if (!adCard.empty())
            Record({{"type", "popup"}, {"popup", "AdCard"}, {"shown", true}, {"format", adCard},
                    {"placement", ad->placement()}});
        adCard_ = adCard;
    }
    if (const bool consent = sdk::ConsentPlatform::Default().formShowing(); consent != consent_) {
        Record({{"type", "popup"}, {"popup", "Consent"}, {"shown", consent}});
        consent_ = consent;
    }
    const auto* inGame = screens::UIInGameController::Instance;
    const std::string levelPopup = LevelPopupName();
    if (levelPopup != levelPopup_) {
        if (!levelPopup_.empty()) Record({{"type", "popup"}, {"popup", levelPopup_}, {"shown", false}});
        if (!levelPopup.empty()) {
            Json e{{"type", "popup"}, {"popup", levelPopup}, {"shown", true}};
            if (levelPopup == "Lose")
                if (const auto* lose = LosePopup()) e["continueOffered"] = lose->offersContinue();
            Record(e);
        }
        levelPopup_ = levelPopup;
    }
    // The rest concerns a level still in play. After a win or a load error, nothing more is
    // recorded here until the scene changes.
    if (scene != base::GameManager::SCENE_MAINSCENE || levelEnded_) return;
    const board::GameController* board = board::GameController::Instance;
    if (!board) return;
    if (!levelStarted_ && board->ready()) {
        // A level starts when its board is ready, not when its scene appears, so mapID is read
        // only from a board that has been set up.
        levelStarted_ = true;
        levelNumber_ = board->mapID;
        Record({{"type", "levelStart"}, {"levelNumber", levelNumber_}, {"moves", base::GameDefine::NUMBER_SHOTS}});
    }
    // The board did not become ready, so the level number comes from the stored key instead of
    // mapID.
    if (!levelStarted_ && !board->ready() && !board::GameController::LoadError().empty()) {
        levelEnded_ = true;
        Record({{"type", "levelEnd"}, {"levelNumber", base::PlayerData::GetInt(base::PlayerData::LEVEL, 1)},
                {"result", "error"}, {"message", board::GameController::LoadError()}});
        return;
    }
    if (!levelStarted_) return;
    // A win ends when its popup opens (the move bonus scored by then), a loss when the
    // lose popup does; a continue takes the level up again.
    if (lost_ && GameState::state == GameState::State::Ingame && board->getRetryReward) {
        // Clearing the flag lets a second loss after the continue be recorded as a new end.
        lost_ = false;
        Record({{"type", "levelContinue"}, {"levelNumber", levelNumber_}, {"moves", base::GameDefine::NUMBER_SHOTS}});
    }
    // Keeps a loss to one event, however many ticks its popup stays open.
    if (lost_) return;
    const bool won = inGame && inGame->gameWin && levelPopup == "Win";
    const bool lost = GameState::state == GameState::State::GameOver && levelPopup == "Lose";
    if (!won && !lost) return;
    // Only a win closes the level for good; a loss leaves levelEnded_ false, so that the test for
    // a continue above is still reached.
    levelEnded_ = won;
    lost_ = lost;
    const auto* top = screens::UITopController::Instance;
    Json e{{"type", "levelEnd"}, {"levelNumber", levelNumber_}, {"result", won ? "win" : "lose"},
           {"score", board->currentScore}, {"stars", top ? top->countStar : 0},
           {"movesLeft", base::GameDefine::NUMBER_SHOTS}};
    if (won) e["bonusBubbles"] = inGame->bonusBubbles;
    Record(e);
}

void Session::Tick(int ticks) {
    for (int i = 0; i < ticks && !quit_; ++i) host_->Step();
}

bool Session::WaitUntil(const std::function<bool()>& done, double seconds) {
    // Rounds up so that the wait is not shorter than asked: at 1/60 s a tick, 0.02 s is 1.2 ticks
    // and becomes 2.
    const auto ticks = static_cast<std::int64_t>(std::ceil(seconds / double(engine::Time::fixedDeltaTime())));
    for (std::int64_t i = 0; i < ticks; ++i) {
        // Asked before the tick, so a condition that already holds costs no game time.
        if (done()) return true;
        Tick();
    }
    // Covers the last tick of the loop, whose result has not been looked at yet.
    return done();
}

bool Session::TapScreen(Vector2 screen) {
    // Press and release fall in separate ticks, so the game has one whole tick with the pointer
    // down.
    host_->PointerDown(screen);
    Tick();
    host_->PointerUp(screen);
    Tick();
    return true;
}

bool Session::TapButton(const std::string& name, std::string& error) {
    // Lays out the canvases first, so that the rectangle and the raycast below use current
    // positions.
    engine::Canvas::ForceUpdateCanvases();
    engine::Button* found = nullptr;
    runtime_->sceneManager().ForEachScene([&](engine::Scene& scene) {
        for (const auto& object : scene.objects()) {
            // The first active object of that name with a button is taken; one of the same name
            // without a button is passed over.
            if (found || object->name != name || !object->activeInHierarchy()) continue;
            if (auto* button = object->GetComponent<engine::Button>()) found = button;
        }
    });
    if (!found) {
        error = "no button \"" + name + "\" is on screen";
        return false;
    }
    const Vector2 at = engine::RectTransform::Of(found->gameObject()).screenRect().center();
    // The tap lands where a finger would: on whatever is on top there.
    engine::Graphic* top = engine::EventSystem::Raycast(at);
    // The graphic that was hit is compared by the button it belongs to. A point where nothing is
    // hit is reported as covered too.
    if (!top || engine::EventSystem::ButtonFor(top) != found) {
        error = "the button \"" + name + "\" is covered";
        return false;
    }
    // Reported here, where the cause is known; otherwise the tap would do nothing and a later step
    // would fail in its place.
    if (!found->IsInteractable()) {
        error = "the button \"" + name + "\" takes no taps now";
        return false;
    }
    return TapScreen(at);
}

bool Session::TapLevel(int level, std::string& error) {
    const auto* spawner = progression::LevelSelectButtonSpawner::Instance;
    if (!spawner || !spawner->mapCamera) {
        error = "the map is not shown";
        return false;
    }
    // A level is found by its place on the map, seen through the map's camera, and not by an
    // object's name.
    const Vector2 at = spawner->mapCamera->WorldToScreenPoint(spawner->LevelWorldPoint(level));
    // The upper limits are exclusive: on a screen 450 wide, x has to be below 450.
    if (at.x < 0 || at.y < 0 || at.x >= float(width_) || at.y >= float(height_)) {
        error = "the button of level " + std::to_string(level) + " is not on screen";
        return false;
    }
    // Unlike TapButton, this does not test what lies on top, so an open popup may take the tap.
    return TapScreen(at);
}

bool Session::Drag(Vector2 from, Vector2 to, double seconds) {
    // The default 0.3 s makes 18 moves at 60 ticks a second. The minimum of two gives even a drag
    // of zero seconds a point between its ends.
    const int steps = std::max(2, int(std::lround(seconds / double(engine::Time::fixedDeltaTime()))));
    host_->PointerDown(from);
    Tick();
    // Counting from 1 to steps makes the last move land exactly on the end point before the
    // release.
    for (int i = 1; i <= steps; ++i) {
        host_->PointerMove(from + (to - from) * (float(i) / float(steps)));
        Tick();
    }
    host_->PointerUp(to);
    Tick();
    return true;
}

bool Session::ReadyToShoot() {
    const shooter::GunController* gun = shooter::GunController::Instance;
    const board::GameController* board = board::GameController::Instance;
    // The launcher, the in-game state and the board must all agree, so a shot still being resolved
    // keeps the next one waiting.
    return gun && board && gun->IsPlayable() && GameState::stateIngame == GameState::StateIngame::Free &&
           board->IsShotResolved();
}

// As a player aims: press above the launcher on the line of the aim, drag outwards along
// it and release.
bool Session::Shoot(float degrees, std::string& error) {
    if (!WaitUntil(ReadyToShoot, 30.0)) {
        error = "the launcher was not ready to shoot within 30 s";
        return false;
    }
    shooter::GunController* gun = shooter::GunController::Instance;
    const float r = degrees * engine::kDeg2Rad;
    const Vector2 origin = gun->gunUIPos;
    const Vector2 world = gun->cam->ScreenToWorldPoint(origin);
    // Projects a point one world unit along the aim and subtracts the origin, which gives the aim
    // as a direction in pixels. At 0 degrees (sin, cos) is (0, 1), straight up; positive angles
    // lean to the right.
    const Vector2 dir =
        (gun->cam->WorldToScreenPoint(world + Vector2{std::sin(r), std::cos(r)}) - origin).normalized();
    // The drag covers at most 35 % of the height, 280 pixels on a screen 800 high, and stops 4
    // pixels short of the top band if that is nearer.
    const float reach = std::min(float(height_) * 0.35f, float(height_) - shooter::GunController::kTopBand - origin.y - 4.f);
    // The distance along the aim to 2 pixels from the side edge. From x = 225 on a screen 450
    // wide, dir.x = 0.5 gives (448 - 225) / 0.5 = 446, so a reach of 280 decides. A nearly
    // vertical aim skips the division by almost zero.
    const float side = dir.x > 1e-4f ? (float(width_) - 2.f - origin.x) / dir.x
                       : dir.x < -1e-4f ? (2.f - origin.x) / dir.x : reach;
    const float length = std::min(reach, side);
    // An aim that points level or down, or leaves no room for a drag, is refused before any input
    // is sent.
    if (dir.y <= 0.f || length <= 4.f) {
        error = "no point of the screen lies on an aim of " + std::to_string(degrees) + " degrees";
        return false;
    }
    // Both points lie on the line of the aim, at 60 % and 100 % of the length, so the direction
    // holds during the drag. 4.0 / 60.0 s makes four moves.
    if (!Drag(origin + dir * (length * 0.6f), origin + dir * length, 4.0 / 60.0)) return false;
    // The release alone does not prove a throw; a bullet that has left the Stop state does.
    if (!WaitUntil([gun] { return gun->bullet && gun->bullet->state != board::BulletState::Stop; }, 1.5)) {
        error = "the launcher did not throw (outside the aiming cone?)";
        return false;
    }
    return true;
}

bool Session::Condition(const std::string& what, bool& known) const {
    // Separates a condition that is false for now from a name that is no condition at all.
    known = true;
    // "scene:" and "popup:" are both six characters long, hence substr(6) for either.
    if (what.rfind("scene:", 0) == 0) return scene_ == what.substr(6);
    if (what.rfind("popup:", 0) == 0) {
        const std::string name = what.substr(6);
        if (name == "AdCard") return !adCard_.empty();
        if (name == "Consent") return consent_;
        return popup_ == name || (!levelPopup_.empty() && levelPopup_ == name);
    }
    if (what == "adReady:rewarded" || what == "adReady:interstitial") {
        // Looked up on each call; without an ads manager the condition is simply false, so a wait
        // goes on until its timeout.
        const auto* ads = services::Kernel::ResolveDirty<services::AdsManager>();
        return ads && (what == "adReady:rewarded" ? ads->IsVideoAdsReady() : ads->IsInterstitialAdsReady());
    }
    if (what == "ready") return ReadyToShoot();
    if (what == "levelEnd") return levelEnded_ || lost_;
    if (what == "idle") {
        const auto* loading = progression::LoadingManager::Instance;
        const auto* map = screens::UISelectLevelController::Instance;
        const auto* spawner = progression::LevelSelectButtonSpawner::Instance;
        // An object that is absent counts as idle, so the condition can hold in a level scene,
        // where there may be no map.
        return !(loading && loading->busy()) && (!map || map->showPopup == screens::UISelectLevelController::ShowPopup::None) &&
               !(spawner && spawner->avatarMoving);
    }
    known = false;
    return false;
}

// Check has made sure that a step holds exactly one action, so the order of the branches does not
// matter. On failure, error says why and Run stops the script.
bool Session::Play(const Json& step, std::string& error) {
    const double timeout = step.value("timeout", 20.0);
    if (step.contains("wait")) {
        // Rounds to the nearest tick: 0.5 s is 30 ticks, and less than half a tick is none.
        Tick(int(std::lround(step["wait"].get<double>() / double(engine::Time::fixedDeltaTime()))));
        return true;
    }
    if (step.contains("waitFor")) {
        const std::string what = step["waitFor"].is_string() ? step["waitFor"].get<std::string>() : "";
        bool known = false;
        // Asked once just for known, so that a misspelt condition fails at once and not after the
        // whole timeout.
        Condition(what, known);
        if (!known) {
            error = "unknown condition \"" + what +
                    "\" (use scene:NAME, popup:NAME, ready, levelEnd, idle, adReady:rewarded or adReady:interstitial)";
            return false;
        }
        if (WaitUntil([&] { bool k; return Condition(what, k); }, timeout)) return true;
        error = "\"" + what + "\" did not happen within " + std::to_string(int(timeout)) + " s";
        return false;
    }
    if (step.contains("tap")) {
        const Json& tap = step["tap"];
        if (tap.is_string()) return TapButton(tap.get<std::string>(), error);
        if (tap.is_array() && tap.size() == 2 && tap[0].is_number() && tap[1].is_number())
            return TapScreen(FromTopLeft({tap[0].get<float>(), tap[1].get<float>()}));
        error = "\"tap\" needs a button's name or a point [x, y]";
        return false;
    }
    if (step.contains("tapLevel")) {
        if (!step["tapLevel"].is_number_integer()) {
            error = "\"tapLevel\" needs a level number";
            return false;
        }
        return TapLevel(step["tapLevel"].get<int>(), error);
    }
    if (step.contains("drag")) {
        const Json& d = step["drag"];
        if (!d.is_array() || d.size() != 2 || !d[0].is_array() || !d[1].is_array() || d[0].size() != 2 ||
            d[1].size() != 2) {
            error = "\"drag\" needs two points [[x, y], [x, y]]";
            return false;
        }
        return Drag(FromTopLeft({d[0][0].get<float>(), d[0][1].get<float>()}),
                    FromTopLeft({d[1][0].get<float>(), d[1][1].get<float>()}), step.value("seconds", 0.3));
    }
    if (step.contains("shoot")) {
        if (!step["shoot"].is_number()) {
            error = "\"shoot\" needs an angle in degrees";
            return false;
        }
        return Shoot(step["shoot"].get<float>(), error);
    }
    if (step.contains("key")) {
        const std::string key = step["key"].is_string() ? step["key"].get<std::string>() : "";
        if (key != "back" && key != "focusLost" && key != "focusGained" && key != "quit") {
            error = "unknown key \"" + key + "\" (use back, focusLost, focusGained or quit)";
            return false;
        }
        // Recorded before it takes effect, so the key stands ahead of the events it causes.
        Record({{"type", "key"}, {"key", key}});
        // The game has no use for the back key; the application notices go to every object.
        if (key == "focusLost" || key == "focusGained") {
            runtime_->SetFocused(key == "focusGained");
            runtime_->SetPaused(key == "focusLost");
        } else if (key == "quit") {
            runtime_->Quit();
            // Returns without the tick below, and the flag stops later ones, so the game is not
            // stepped after Quit.
            quit_ = true;
            Record({{"type", "quit"}});
            return true;
        }
        // Gives the game one tick to react before the next step.
        Tick();
        return true;
    }
    if (step.contains("clock")) {
        if (!step["clock"].is_number()) {
            error = "\"clock\" needs seconds to move the device clock by";
            return false;
        }
        // Moves the clock without running the game, which meets the jump at its next tick.
        base::DeviceClock::Shift(step["clock"].get<double>());
        Record({{"type", "clock"}, {"shift", step["clock"]}});
        return true;
    }
    if (step.contains("prefs")) {
        Json values = Json::object();
        const Json& keys = step["prefs"];
        // An array names the keys to show, with null for absent ones; other values, such as true,
        // show the whole progress.
        if (keys.is_array()) {
            for (const Json& key : keys)
                if (key.is_string()) values[key.get<std::string>()] = StoredValue(key.get<std::string>());
        } else {
            values = Progress();
        }
        Record({{"type", "prefs"}, {"values", values}});
        return true;
    }
    if (step.contains("screenshot")) {
        const std::string path = step["screenshot"].is_string() ? step["screenshot"].get<std::string>() : "";
        // The offscreen host exists because Check saw this action in the script. Drawing here
        // makes the picture show the state after the last tick.
        offscreen_->Render();
        if (path.empty() || !offscreen_->SavePng(path, error)) {
            // An empty path does not reach SavePng, so error is still empty and gets its message
            // here.
            if (error.empty()) error = "\"screenshot\" needs a file name";
            return false;
        }
        Record({{"type", "screenshot"}, {"file", path}});
        return true;
    }
    error = "a step needs an action";
    return false;
}

int Session::Run(std::FILE* out, std::FILE* err) {
    Start();
    // Without a drawing surface there is nothing to play on, so this ends before any step and
    // writes no transcript.
    if (offscreen_ && !offscreen_->ok()) {
        std::fprintf(err, "bubble-rescue: %s\n", offscreen_->error().c_str());
        return 1;
    }
    // One tick ahead of the first step, so that Poll has filled the fields the conditions read.
    Tick();
    Json steps = Json::array();
    std::string failure;
    const Json& list = script_["steps"];
    for (std::size_t i = 0; i < list.size() && !quit_; ++i) {
        std::string error;
        const bool ok = Play(list[i], error);
        Json result{{"index", i}, {"step", list[i]}, {"ok", ok}, {"frame", engine::Time::frameCount()}};
        if (!ok) result["error"] = error;
        steps.push_back(result);
        // The first failure ends the script, since later steps build on earlier ones. The
        // transcript is still written, with the failed step as its last.
        if (!ok) {
            failure = "step " + std::to_string(i) + ": " + error;
            break;
        }
    }
    // The seed is read back from the runtime, so the transcript names the one in use whether it
    // came from the command line, the script or the default.
    Json transcript{{"script", options_.sessionScript},
                    {"seed", runtime_->config().seed},
                    {"size", {width_, height_}},
                    {"result", failure.empty() ? "ok" : "failed"}};
    if (!failure.empty()) transcript["error"] = failure;
    transcript["events"] = events_;
    transcript["steps"] = steps;
    transcript["ads"] = ads_;
    // Read from the store after the last step, so it shows the progress the session ended with.
    transcript["prefs"] = Progress();
    const std::string text = transcript.dump(2) + "\n";
    std::fwrite(text.data(), 1, text.size(), out);
    if (!failure.empty()) std::fprintf(err, "bubble-rescue: %s: %s\n", options_.sessionScript.c_str(), failure.c_str());
    return failure.empty() ? 0 : 1;
}

}  // namespace

// Returns 2 for a script that cannot be read, parsed or validated, all before a runtime exists.
// After that the code is Run's: 0 or 1.
int RunSession(const Options& options, std::FILE* out, std::FILE* err) {
    engine::JsonError jsonError;
    std::string readError;
    const std::optional<std::string> text = engine::ReadTextFile(options.sessionScript, &readError);
    if (!text) {
        std::fprintf(err, "bubble-rescue: session script %s\n", readError.c_str());
        return 2;
    }
    std::optional<Json> script = engine::ParseJson(*text, options.sessionScript, &jsonError);
    if (!script) {
        std::fprintf(err, "bubble-rescue: %s\n", jsonError.ToString().c_str());
        return 2;
    }
    // Set before the session builds its runtime, whose scenes may read content as they load.
    if (!options.contentDir.empty()) engine::Resources::SetContentRoot(options.contentDir);
    Session session(options, std::move(*script));
    std::string error;
    if (!session.Check(error)) {
        std::fprintf(err, "bubble-rescue: %s\n", error.c_str());
        return 2;
    }
    return session.Run(out, err);
}

}  // namespace app
