/*
 * Owns the level's bubble records and answers questions about them. Awake loads or keeps the
 * records, indexes them by ID and by kind and colour, then passes the pop effects on. The two maps
 * hold positions in bubbleDatas, so reordering or resizing that vector calls for BuildMaps again.
 * A miss gives null from the Find functions, while GetData logs it and substitutes a record. The
 * random draws depend on the board's colour census and ask the GameController to refresh it first.
 */
#include "board/BubbleManager.h"

#include "board/BubbleCatalogue.h"
#include "board/GameController.h"
#include "board/ObjectInstanceManager.h"
#include "board/pools/EffectController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace board {

BubbleManager* BubbleManager::Instance = nullptr;

namespace {

// What a lookup yields when the catalogue itself could not be read, so that a broken
// file still never leaves a caller without a record.
const BubbleData& BuiltInRecord() {
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the returned reference.
    static const BubbleData record = [] {
        BubbleData d;
        d.type = BubbleType::Normal;
        d.color = BubbleColor::Blue;
        d.ID = 1;
        d.layer = 1;
        return d;
    }();
    return record;
}

}  // namespace

// The skin order matches neither the enum values nor kColorOrder, so a cast cannot replace this
// switch: Red has enum value 4 but skin index 2, and Green has value 3 but index 4.
int BubbleManager::SkinIndex(BubbleColor color) {
    switch (color) {
        case BubbleColor::Blue:
            return 0;
        case BubbleColor::Cyan:
            return 1;
        case BubbleColor::Red:
            return 2;
        case BubbleColor::Yellow:
            return 3;
        case BubbleColor::Green:
            return 4;
        case BubbleColor::Pink:
            return 5;
        case BubbleColor::Purple:
            return 6;
        default:
            return -1;
    }
}

BubbleManager::BubbleManager(std::string resource) : resource_(std::move(resource)) {}

// Setting fromMemory_ makes Awake skip the resource, which would otherwise replace the records
// given here.
BubbleManager::BubbleManager(std::vector<BubbleData> records, BubbleTuning tuning_)
    : bubbleDatas(std::move(records)), tuning(tuning_), fromMemory_(true) {}

void BubbleManager::Awake() {
    Instance = this;
    if (!fromMemory_) {
        std::string error;
        std::optional<BubbleCatalogue> catalogue = BubbleCatalogue::Load(resource_, &error);
        if (catalogue) {
            bubbleDatas = std::move(catalogue->bubbleDatas);
            tuning = catalogue->tuning;
        } else {
            // bubbleDatas is left as it was, normally empty, so lookups end at the built-in
            // record. GameController::Start checks this message and refuses to open the level.
            loadError_ = error;
            engine::Log::Error(error);
        }
    }
    // The maps store indices into the records, so they are built once the records are final.
    BuildMaps();
    ApplyEffect();
}

void BubbleManager::OnDestroy() {
    // A newer manager may already have put itself in Instance; the test keeps this one from
    // clearing it.
    if (Instance == this) Instance = nullptr;
}

void BubbleManager::BuildMaps() {
    dictionBubbleDatas.clear();
    dictionTypeDatas.clear();
    for (std::size_t i = 0; i < bubbleDatas.size(); ++i) {
        const BubbleData& d = bubbleDatas[i];
        // emplace keeps the first entry on a duplicate key: if records 3 and 9 share an ID,
        // lookups by that ID return record 3. The kind and colour map below follows the same rule.
        dictionBubbleDatas.emplace(d.ID, i);
        dictionTypeDatas.emplace(std::pair{d.type, d.color}, i);
    }
    bubbleColors = kColorOrder;
}

// Records that share an effect template are folded together. The first user of a template gets an
// entry in listType, and later users are mapped to that first user in dataFix. If (Normal, Blue)
// and (Normal, Red) name the same template in that order, one entry is sent, with Red pointing to
// Blue.
void BubbleManager::ApplyEffect() {
    EffectController* effects = nullptr;
    if (ObjectInstanceManager::Instance)
        effects = ObjectInstanceManager::Instance->effectController;
    if (!effects) effects = gameObject().scene().FindObjectOfType<EffectController>(true);
    // A scene without an effect controller is allowed; the catalogue still works for lookups.
    if (!effects) return;

    std::vector<EffectType> listType;
    std::map<EffectKey, EffectKey> dataFix;
    std::map<std::string, EffectKey> firstUser;
    for (const BubbleData& d : bubbleDatas) {
        if (d.effect.empty()) continue;
        const EffectKey key{d.type, d.color};
        // When the template is already known, emplace inserts nothing and `it` points at the
        // earlier user, which is the key the redirect needs.
        auto [it, inserted] = firstUser.emplace(d.effect, key);
        if (!inserted) {
            dataFix[key] = it->second;
            continue;
        }
        EffectType entry;
        entry.type = d.type;
        entry.color = d.color;
        entry.effect = d.effect;
        entry.duration = d.durationEffect;
        entry.preloadNumber = static_cast<float>(d.preloadNumber);
        listType.push_back(std::move(entry));
    }
    effects->SetData(std::move(dataFix), std::move(listType));
}

// The pointer refers into bubbleDatas and stays valid until that vector is resized or replaced.
const BubbleData* BubbleManager::FindData(std::int32_t ID) const {
    auto it = dictionBubbleDatas.find(ID);
    return it == dictionBubbleDatas.end() ? nullptr : &bubbleDatas[it->second];
}

const BubbleData* BubbleManager::FindData(BubbleType type, BubbleColor color) const {
    auto it = dictionTypeDatas.find({type, color});
    return it == dictionTypeDatas.end() ? nullptr : &bubbleDatas[it->second];
}

const BubbleData& BubbleManager::GetData(std::int32_t ID) const {
    if (const BubbleData* d = FindData(ID)) return *d;
    engine::Log::Error("UnKnow ID : " + std::to_string(ID));
    return bubbleDatas.empty() ? BuiltInRecord() : bubbleDatas.front();
}

const BubbleData& BubbleManager::GetData(BubbleType type, BubbleColor color) const {
    if (const BubbleData* d = FindData(type, color)) return *d;
    engine::Log::Error("Bug Select new Bubble :" + std::string(BubbleTypeName(type)) + "-" +
                       std::string(BubbleColorName(color)));
    // This goes through FindData rather than GetData, so a catalogue without (Normal, Blue) cannot
    // make the fallback call itself without end.
    if (const BubbleData* d = FindData(BubbleType::Normal, BubbleColor::Blue)) return *d;
    return BuiltInRecord();
}

// A missing pair gives 0, the same value the level grid uses for an empty cell.
std::int32_t BubbleManager::GetID(BubbleType type, BubbleColor color) const {
    const BubbleData* d = FindData(type, color);
    return d ? d->ID : 0;
}

std::int32_t BubbleManager::GetRotation(BubbleType type, BubbleColor color) const {
    const BubbleData* d = FindData(type, color);
    return d ? d->rotation : 0;
}

std::int32_t BubbleManager::GetLayer(std::int32_t ID) const {
    if (const BubbleData* d = FindData(ID)) return d->layer;
    // A miss is not logged here. With two or more records the second one's layer is used, with one
    // record that record's layer, and with none the built-in layer.
    if (bubbleDatas.size() >= 2) return bubbleDatas[1].layer;
    return bubbleDatas.empty() ? BuiltInRecord().layer : bubbleDatas.front().layer;
}

GameController* BubbleManager::Board() const {
    if (ObjectInstanceManager::Instance && ObjectInstanceManager::Instance->gameController)
        return ObjectInstanceManager::Instance->gameController;
    return GameController::Instance;
}

// Reads the census without refreshing it, so a caller that needs current counts runs
// CheckColorsAvailable first, as the two random draws below do.
std::vector<BubbleColor> BubbleManager::AvailableColors() const {
    std::vector<BubbleColor> out;
    const GameController* board = Board();
    if (!board) return out;
    for (BubbleColor c : bubbleColors)
        if (board->ColorCount(c) > 0) out.push_back(c);
    return out;
}

BubbleColor BubbleManager::GetRandomColor() {
    if (GameController* board = Board()) board->CheckColorsAvailable();
    const std::vector<BubbleColor> colors = AvailableColors();
    if (colors.empty()) return BubbleColor::Blue;
    // The integer Range is relied on to leave out its upper bound: three colours give index 0, 1
    // or 2.
    return colors[static_cast<std::size_t>(engine::Random::Range(0, int(colors.size())))];
}

const BubbleData& BubbleManager::GetRandSpecialType() {
    if (GameController* board = Board()) board->CheckColorsAvailable();
    const std::vector<BubbleColor> colors = AvailableColors();
    std::vector<BubbleType> kinds{BubbleType::Iron, BubbleType::Bomb, BubbleType::Fire,
                                  BubbleType::Flash};
    // These three kinds need a colour, so they join the draw only when the board shows one. That
    // also guarantees that `colors` is not empty when it is indexed below.
    if (!colors.empty()) {
        kinds.push_back(BubbleType::AddStep);
        kinds.push_back(BubbleType::Poison);
        kinds.push_back(BubbleType::Normal);
    }
    const BubbleType kind =
        kinds[static_cast<std::size_t>(engine::Random::Range(0, int(kinds.size())))];
    // Iron, Bomb, Fire and Flash are not colour kinds, so they keep None and are looked up in the
    // catalogue under that colour.
    BubbleColor color = BubbleColor::None;
    if (IsColorBubble(kind))
        color = colors[static_cast<std::size_t>(engine::Random::Range(0, int(colors.size())))];
    return GetData(kind, color);
}

}  // namespace board
