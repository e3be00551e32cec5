/*
 * Turns the JSON text of the bubble records into a BubbleCatalogue, or into one error message.
 * Load fetches the text, parses it and hands the root to FromJson, which walks it through
 * ReadCatalogue: tuning first, then record by record through ReadRecord, the reserved ID rules and
 * the duplicate checks. All JsonField readers of one pass write to the same FieldReport, so a
 * reader may ignore single results and ask the report at its end. Load also keeps its last
 * outcome, good or bad, in a function static.
 */
#include "board/BubbleCatalogue.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <utility>

#include "board/pools/PoolItem.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace board {
namespace {

using engine::JsonField;

// IDs that level files give another meaning: never catalogue keys.
constexpr std::int32_t kReservedIds[] = {0, 100, 135, 136, 171};
// As the upper bound of ReadBetween, infinity leaves just the lower bound to be enforced.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Tries each pooled kind from 1 to kPoolItemCount by its printed name, so the enum values have to
// stay contiguous from 1. None lies outside that loop and is matched separately; an unknown name
// gives nullopt, which differs from an explicit "None".
std::optional<PoolItem> PoolItemFromName(std::string_view name) {
    for (int i = 1; i <= kPoolItemCount; ++i) {
        auto item = static_cast<PoolItem>(i);
        if (board::PoolItemName(item) == name) return item;
    }
    if (name == "None") return PoolItem::None;
    return std::nullopt;
}

// A record is always of some kind; None only marks an empty cell.
std::optional<BubbleType> KindFromName(std::string_view name) {
    std::optional<BubbleType> type = BubbleTypeFromName(name);
    if (type == BubbleType::None) return std::nullopt;
    return type;
}

// A missing tuning object is accepted and leaves the defaults in `out`. The results of the single
// reads are dropped on purpose: the shared report remembers a failure, and the last line turns it
// into the return value.
bool ReadTuning(const JsonField& t, BubbleTuning& out) {
    if (!t.exists()) return true;
    if (!t.ExpectObject() ||
        !t.OnlyMembers({"minSpeed", "friction", "delay", "durationEffectOut", "targetScaleOut"}))
        return false;
    t["minSpeed"].ReadBetween(out.minSpeed, 0.f, kNoLimit);
    // The range read lets 1 and above through, so the second test sets the open upper end: 0.99 is
    // accepted, 1 is refused.
    if (t["friction"].ReadBetween(out.friction, 0.f, kNoLimit) && out.friction >= 1.f)
        t["friction"].Fail("must be below 1, or pushes never stop");
    t["delay"].ReadBetween(out.delay, 0.f, kNoLimit);
    t["durationEffectOut"].ReadBetween(out.durationEffectOut, 0.f, kNoLimit);
    t["targetScaleOut"].ReadBetween(out.targetScaleOut, 0.f, kNoLimit);
    return t.report().ok();
}

// Fills `d` field by field, with the struct's own defaults as the starting values. ID, type and
// color are demanded through Require and Expect, and an unknown member name fails the record,
// which catches misspelt fields.
bool ReadRecord(const JsonField& e, BubbleData& d) {
    if (!e.ExpectObject() || !e.OnlyMembers({"ID", "type", "color", "sprite", "layer", "allowForce",
                                             "valueBad", "valueTime", "rotation", "size", "effect",
                                             "preloadNumber", "durationEffect", "additionDelay",
                                             "useAnimObject", "animObjectType", "animClip"}))
        return false;
    e["ID"].Require(d.ID);
    if (e["type"].Expect()) e["type"].ReadName(d.type, KindFromName, "a bubble kind");
    if (e["color"].Expect()) e["color"].ReadName(d.color, BubbleColorFromName, "a colour");
    e["sprite"].Read(d.sprite);
    e["layer"].Read(d.layer);
    e["allowForce"].Read(d.allowForce);
    e["valueBad"].Read(d.valueBad);
    e["valueTime"].Read(d.valueTime);
    e["rotation"].Read(d.rotation);
    e["size"].Read(d.size);
    e["effect"].Read(d.effect);
    e["preloadNumber"].ReadBetween(d.preloadNumber, 0, std::numeric_limits<std::int32_t>::max());
    e["durationEffect"].ReadBetween(d.durationEffect, 0.f, kNoLimit);
    e["additionDelay"].ReadBetween(d.additionDelay, 0.f, kNoLimit);
    e["useAnimObject"].Read(d.useAnimObject);
    PoolItem item = PoolItem::None;
    // The file holds the pooled kind as a name, while the record stores its number. The number is
    // written just when the name was read, so otherwise animObjectType keeps its default 0.
    if (e["animObjectType"].ReadName(item, PoolItemFromName, "a pooled kind"))
        d.animObjectType = static_cast<std::int32_t>(item);
    e["animClip"].Read(d.animClip);
    // This has to come before the cross-field check: a misspelt kind leaves animObjectType at 0
    // and would also be reported as missing.
    if (!e.report().ok()) return false;
    if (d.useAnimObject && d.animObjectType == 0)
        return e["animObjectType"].Fail("missing (useAnimObject is set)");
    return true;
}

// The level format relies on these IDs: the palette rule reads 1-7 and 10-16 as colours.
bool CheckReservedMeaning(const BubbleData& d, const JsonField& e) {
    for (std::int32_t r : kReservedIds)
        if (d.ID == r)
            return e["ID"].Fail(std::to_string(r) +
                                " is reserved: level files give it another meaning");
    // The enum value of the colour must equal the ID: ID 3 has to be a Normal bubble whose colour
    // has the value 3.
    if (d.ID >= 1 && d.ID <= 7 &&
        (d.type != BubbleType::Normal || static_cast<std::int32_t>(d.color) != d.ID))
        return e.Fail("must be the Normal bubble of colour " + std::to_string(d.ID) + " (" +
                      std::string(BubbleColorName(static_cast<BubbleColor>(d.ID))) +
                      "): level palettes read IDs 1-7 as colours");
    if (d.ID >= 10 && d.ID <= 16) {
        // ID 10 stands for colour 7 and IDs 11 to 16 for colours 1 to 6, so ID 12 needs colour 2.
        // Unlike IDs 1-7, the kind may be whatever IsColorBubble accepts. IDs 8 and 9 are not
        // restricted by either rule.
        const std::int32_t colour = d.ID == 10 ? 7 : d.ID - 10;
        if (static_cast<std::int32_t>(d.color) != colour || !IsColorBubble(d.type))
            return e.Fail("must be a coloured kind of colour " +
                          std::string(BubbleColorName(static_cast<BubbleColor>(colour))) +
                          ": level palettes read ID " + std::to_string(d.ID) + " as that colour");
    }
    return true;
}

// Stops at the first problem: a catalogue is used whole or not at all.
bool ReadCatalogue(const JsonField& doc, BubbleCatalogue& out) {
    if (!doc.IsObject()) return doc.Fail("the catalogue must be a JSON object");
    if (!doc.OnlyMembers({"tuning", "bubbles"}) || !ReadTuning(doc["tuning"], out.tuning))
        return false;
    const JsonField list = doc["bubbles"];
    if (!list.Expect()) return false;
    if (list.size() == 0) return list.Fail("expected a non-empty array of records");
    std::set<std::int32_t> ids;
    std::set<std::pair<BubbleType, BubbleColor>> pairs;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonField e = list[i];
        // Declared inside the loop so that each record starts from the defaults and inherits
        // nothing from the one before.
        BubbleData d;
        if (!ReadRecord(e, d) || !CheckReservedMeaning(d, e)) return false;
        // insert reports false in `second` when the key is already in the set, so the test and the
        // registration are one step.
        if (!ids.insert(d.ID).second) return e["ID"].Fail("repeats ID " + std::to_string(d.ID));
        if (!pairs.insert({d.type, d.color}).second)
            return e.Fail("repeats the pair (" + std::string(BubbleTypeName(d.type)) + ", " +
                          std::string(BubbleColorName(d.color)) + ")");
        // The move empties the strings of `d`, so it stays behind the checks that still read the
        // record.
        out.bubbleDatas.push_back(std::move(d));
    }
    if (!pairs.count({BubbleType::Normal, BubbleColor::Blue}))
        return list.Fail("has no (Normal, Blue) record, which every fallback uses");
    return true;
}

}  // namespace

std::optional<BubbleCatalogue> BubbleCatalogue::Load(const std::string& resource,
                                                     std::string* error) {
    engine::ResourceError missing;
    std::optional<std::string> text = engine::Resources::LoadText(resource, &missing);
    if (!text) {
        if (error) *error = missing.message;
        return std::nullopt;
    }
    const std::string file = engine::Resources::FileName(resource);
    // Every level scene reads the catalogue: the same text is parsed once per process.
    struct Read {
        std::string file, text, error;
        std::optional<BubbleCatalogue> catalogue;
    };
    static Read last;
    // The text is loaded on each call and compared in full, so a changed file is parsed again
    // while an unchanged one is not. There is one entry: loading two resources in turn parses each
    // time. A failed parse is remembered too, and repeats its message without new work.
    if (last.file != file || last.text != *text) {
        // Replacing the whole entry also clears the old catalogue and error. The text is moved
        // here, so parsing has to read last.text from now on.
        last = Read{file, std::move(*text), {}, std::nullopt};
        engine::JsonError jsonError;
        std::optional<engine::Json> root = engine::ParseJson(last.text, file, &jsonError);
        if (root)
            last.catalogue = FromJson(*root, file, &last.error);
        else
            last.error = jsonError.ToString();
    }
    if (!last.catalogue && error) *error = last.error;
    // The caller receives a copy, so changing it does not touch the remembered catalogue.
    return last.catalogue;
}

std::optional<BubbleCatalogue> BubbleCatalogue::FromJson(const engine::Json& root,
                                                         const std::string& source,
                                                         std::string* error) {
    // The report must outlive the JsonField readers made from it. A half-filled `out` is dropped
    // on failure, and the first recorded problem becomes the message.
    engine::FieldReport report(source);
    BubbleCatalogue out;
    if (!ReadCatalogue(engine::JsonField(root, report), out)) {
        if (error) *error = report.first();
        return std::nullopt;
    }
    return out;
}

// Writes a bare array with part of the fields, in catalogue order. FromJson does not accept this
// text, since it wants an object with a "bubbles" member.
std::string BubbleCatalogue::ToJsonText() const {
    engine::Json list = engine::Json::array();
    for (const BubbleData& d : bubbleDatas) {
        engine::Json e = engine::Json::object();
        e["ID"] = d.ID;
        e["type"] = std::string(BubbleTypeName(d.type));
        e["color"] = std::string(BubbleColorName(d.color));
        e["layer"] = d.layer;
        e["valueBad"] = d.valueBad;
        e["additionDelay"] = d.additionDelay;
        e["allowForce"] = d.allowForce;
        list.push_back(std::move(e));
    }
    return list.dump(2) + "\n";
}

}  // namespace board
