#include "board/BubbleCatalogue.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <utility>

#include "board/pools/PoolItem.h"

namespace board {
namespace {

// IDs that level files give another meaning: never catalogue keys.
constexpr std::int32_t kReservedIds[] = {0, 100, 135, 136, 171};

class FieldReader {
public:
    FieldReader(const std::string& resource, std::string* error)
        : resource_(resource), error_(error) {}

    bool Fail(const std::string& field, const std::string& problem) {
        if (error_ && !failed_) *error_ = resource_ + ": \"" + field + "\" " + problem;
        failed_ = true;
        return false;
    }
    bool failed() const { return failed_; }

    bool Int(const engine::Json& v, const std::string& field, std::int32_t& out) {
        if (!v.is_number_integer()) return Fail(field, "must be an integer");
        const auto i = v.get<std::int64_t>();
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
            return Fail(field, "is out of range");
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            return Fail(field, "is out of range");
        out = static_cast<std::int32_t>(i);
        return true;
    }
    bool Float(const engine::Json& v, const std::string& field, float& out) {
        if (!v.is_number()) return Fail(field, "must be a number");
        out = v.get<float>();
        return true;
    }
    bool NonNegative(const engine::Json& v, const std::string& field, float& out) {
        if (!Float(v, field, out)) return false;
        if (out < 0.f) return Fail(field, "must not be negative");
        return true;
    }
    bool Bool(const engine::Json& v, const std::string& field, bool& out) {
        if (!v.is_boolean()) return Fail(field, "must be true or false");
        out = v.get<bool>();
        return true;
    }
    bool String(const engine::Json& v, const std::string& field, std::string& out) {
        if (!v.is_string()) return Fail(field, "must be a string");
        out = v.get<std::string>();
        return true;
    }

private:
    const std::string& resource_;
    std::string* error_;
    bool failed_ = false;
};

std::optional<PoolItem> PoolItemFromName(std::string_view name) {
    for (int i = 1; i <= kPoolItemCount; ++i) {
        auto item = static_cast<PoolItem>(i);
        if (board::PoolItemName(item) == name) return item;
    }
    if (name == "None") return PoolItem::None;
    return std::nullopt;
}

bool ReadTuning(const engine::Json& t, FieldReader& in, BubbleTuning& out) {
    if (!t.is_object()) return in.Fail("tuning", "must be an object");
    for (auto it = t.begin(); it != t.end(); ++it) {
        const std::string& k = it.key();
        const std::string field = "tuning." + k;
        const engine::Json& v = it.value();
        bool ok = true;
        if (k == "minSpeed")
            ok = in.NonNegative(v, field, out.minSpeed);
        else if (k == "friction")
            ok = in.NonNegative(v, field, out.friction) &&
                 (out.friction < 1.f || in.Fail(field, "must be below 1, or pushes never stop"));
        else if (k == "delay")
            ok = in.NonNegative(v, field, out.delay);
        else if (k == "durationEffectOut")
            ok = in.NonNegative(v, field, out.durationEffectOut);
        else if (k == "targetScaleOut")
            ok = in.NonNegative(v, field, out.targetScaleOut);
        else
            ok = in.Fail(field, "is not a tuning value");
        if (!ok) return false;
    }
    return true;
}

bool ReadRecord(const engine::Json& e, const std::string& at, FieldReader& in, BubbleData& d) {
    if (!e.is_object()) return in.Fail(at, "must be an object");
    bool haveId = false, haveType = false, haveColor = false;
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        const std::string field = at + "." + k;
        const engine::Json& v = it.value();
        bool ok = true;
        if (k == "ID") {
            ok = in.Int(v, field, d.ID);
            haveId = true;
        } else if (k == "type") {
            std::string name;
            ok = in.String(v, field, name);
            if (ok) {
                auto t = BubbleTypeFromName(name);
                if (!t || *t == BubbleType::None)
                    ok = in.Fail(field, "names no bubble kind: \"" + name + "\"");
                else
                    d.type = *t;
            }
            haveType = true;
        } else if (k == "color") {
            std::string name;
            ok = in.String(v, field, name);
            if (ok) {
                auto c = BubbleColorFromName(name);
                if (!c)
                    ok = in.Fail(field, "names no colour: \"" + name + "\"");
                else
                    d.color = *c;
            }
            haveColor = true;
        } else if (k == "sprite") {
            ok = in.String(v, field, d.sprite);
        } else if (k == "layer") {
            ok = in.Int(v, field, d.layer);
        } else if (k == "allowForce") {
            ok = in.Bool(v, field, d.allowForce);
        } else if (k == "valueBad") {
            ok = in.Float(v, field, d.valueBad);
        } else if (k == "valueTime") {
            ok = in.Int(v, field, d.valueTime);
        } else if (k == "rotation") {
            ok = in.Int(v, field, d.rotation);
        } else if (k == "size") {
            ok = in.Int(v, field, d.size);
        } else if (k == "effect") {
            ok = in.String(v, field, d.effect);
        } else if (k == "preloadNumber") {
            ok = in.Int(v, field, d.preloadNumber) &&
                 (d.preloadNumber >= 0 || in.Fail(field, "must not be negative"));
        } else if (k == "durationEffect") {
            ok = in.NonNegative(v, field, d.durationEffect);
        } else if (k == "additionDelay") {
            ok = in.NonNegative(v, field, d.additionDelay);
        } else if (k == "useAnimObject") {
            ok = in.Bool(v, field, d.useAnimObject);
        } else if (k == "animObjectType") {
            std::string name;
            ok = in.String(v, field, name);
            if (ok) {
                auto item = PoolItemFromName(name);
                if (!item)
                    ok = in.Fail(field, "names no pooled kind: \"" + name + "\"");
                else
                    d.animObjectType = static_cast<std::int32_t>(*item);
            }
        } else if (k == "animClip") {
            ok = in.String(v, field, d.animClip);
        } else {
            ok = in.Fail(field, "is not a field of a bubble record");
        }
        if (!ok) return false;
    }
    if (!haveId) return in.Fail(at + ".ID", "is missing");
    if (!haveType) return in.Fail(at + ".type", "is missing");
    if (!haveColor) return in.Fail(at + ".color", "is missing");
    if (d.useAnimObject && d.animObjectType == 0)
        return in.Fail(at + ".animObjectType", "is missing (useAnimObject is set)");
    return true;
}

// The level format relies on these IDs: the palette rule reads 1-7 and 10-16 as colours.
bool CheckReservedMeaning(const BubbleData& d, const std::string& at, FieldReader& in) {
    for (std::int32_t r : kReservedIds)
        if (d.ID == r)
            return in.Fail(at + ".ID", "is " + std::to_string(r) +
                                           ", which level files reserve for another meaning");
    if (d.ID >= 1 && d.ID <= 7 &&
        (d.type != BubbleType::Normal || static_cast<std::int32_t>(d.color) != d.ID))
        return in.Fail(at, "must be the Normal bubble of colour " + std::to_string(d.ID) + " (" +
                               std::string(BubbleColorName(static_cast<BubbleColor>(d.ID))) +
                               "): level palettes read IDs 1-7 as colours");
    if (d.ID >= 10 && d.ID <= 16) {
        const std::int32_t colour = d.ID == 10 ? 7 : d.ID - 10;
        if (static_cast<std::int32_t>(d.color) != colour || !IsColorBubble(d.type))
            return in.Fail(at, "must be a coloured kind of colour " +
                                   std::string(BubbleColorName(static_cast<BubbleColor>(colour))) +
                                   ": level palettes read ID " + std::to_string(d.ID) +
                                   " as that colour");
    }
    return true;
}

}  // namespace

std::optional<BubbleCatalogue> BubbleCatalogue::Load(const std::string& resource,
                                                     std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> root = engine::LoadJsonResource(resource, &jsonError);
    if (!root) {
        if (error) *error = jsonError.ToString();
        return std::nullopt;
    }
    return FromJson(*root, resource, error);
}

std::optional<BubbleCatalogue> BubbleCatalogue::FromJson(const engine::Json& root,
                                                         const std::string& resource,
                                                         std::string* error) {
    FieldReader in(resource, error);
    if (!root.is_object()) {
        if (error) *error = resource + ": the catalogue must be a JSON object";
        return std::nullopt;
    }
    BubbleCatalogue out;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "tuning" && it.key() != "bubbles") {
            in.Fail(it.key(), "is not a section of the catalogue (\"tuning\", \"bubbles\")");
            return std::nullopt;
        }
    }
    if (auto t = root.find("tuning"); t != root.end() && !ReadTuning(*t, in, out.tuning))
        return std::nullopt;
    auto list = root.find("bubbles");
    if (list == root.end()) {
        in.Fail("bubbles", "is missing");
        return std::nullopt;
    }
    if (!list->is_array() || list->empty()) {
        in.Fail("bubbles", "must be a non-empty array of records");
        return std::nullopt;
    }
    std::set<std::int32_t> ids;
    std::set<std::pair<BubbleType, BubbleColor>> pairs;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = "bubbles[" + std::to_string(i) + "]";
        BubbleData d;
        if (!ReadRecord((*list)[i], at, in, d) || !CheckReservedMeaning(d, at, in))
            return std::nullopt;
        if (!ids.insert(d.ID).second) {
            in.Fail(at + ".ID", "repeats ID " + std::to_string(d.ID));
            return std::nullopt;
        }
        if (!pairs.insert({d.type, d.color}).second) {
            in.Fail(at, "repeats the pair (" + std::string(BubbleTypeName(d.type)) + ", " +
                            std::string(BubbleColorName(d.color)) + ")");
            return std::nullopt;
        }
        out.bubbleDatas.push_back(std::move(d));
    }
    if (!pairs.count({BubbleType::Normal, BubbleColor::Blue})) {
        in.Fail("bubbles", "has no (Normal, Blue) record, which every fallback uses");
        return std::nullopt;
    }
    return out;
}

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
