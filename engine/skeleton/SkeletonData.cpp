// The JSON form of a skeleton (every field but names is optional):
//
// {
//   "bones": [ {"name": "root"},
//              {"name": "body", "parent": "root", "x": 0, "y": 1, "rotation": 0,
//               "scaleX": 1, "scaleY": 1} ],
//   "slots": [ {"name": "body", "bone": "body", "texture": "hero_body", "x": 0, "y": 0,
//               "rotation": 0, "width": 1, "height": 1, "color": "#ffffffff"} ],
//   "skins": { "red": { "body": { "texture": "hero_body_red", "color": "#ff8080" } } },
//   "animations": {
//     "Idle": { "duration": 1,
//               "bones": { "body": { "rotate": [ {"time": 0, "angle": 0, "curve": "stepped"} ],
//                                    "translate": [ {"time": 0, "x": 0, "y": 0} ],
//                                    "scale": [ {"time": 0, "x": 1, "y": 1} ] } },
//               "events": [ {"time": 0.5, "name": "step", "int": 1, "float": 0.5,
//                            "string": "left"} ] } }
// }
//
// Parents come before their children. A skin entry starts from the slot's own
// attachment and replaces the fields it names.
#include "engine/skeleton/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace engine {

// The returned index is what children, slots and timelines use to refer to this bone.
int SkeletonData::AddBone(std::string boneName, int parent, Vector2 position, float rotation,
                          Vector2 scale) {
    BoneData b;
    b.name = std::move(boneName);
    // The new bone is not in the list yet, so a parent can only be an earlier one. With three
    // bones present, 2 is accepted, while 3 (the bone itself) turns it into a root. Skeleton's
    // single pass from first to last depends on this order.
    b.parent = parent >= 0 && parent < static_cast<int>(bones.size()) ? parent : -1;
    b.position = position;
    b.rotation = rotation;
    b.scale = scale;
    bones.push_back(std::move(b));
    return static_cast<int>(bones.size()) - 1;
}

int SkeletonData::AddSlot(std::string slotName, int bone, Attachment attachment) {
    SlotData s;
    s.name = std::move(slotName);
    // An index out of range falls back to bone 0, so a slot needs at least one bone to exist
    // before it is drawn.
    s.bone = bone >= 0 && bone < static_cast<int>(bones.size()) ? bone : 0;
    s.attachment = std::move(attachment);
    // The position in this list is also the drawing order: later slots are drawn over earlier
    // ones.
    slots.push_back(std::move(s));
    return static_cast<int>(slots.size()) - 1;
}

// The duration is a starting value that Finish may raise. Names are not compared here; with two
// equal names FindClip returns the first.
SkeletonClip& SkeletonData::AddClip(std::string clipName, float duration) {
    clips.emplace_back(std::move(clipName), duration);
    return clips.back();
}

// The first match wins, or -1 for none. ReadBones also uses this to detect a name already taken.
int SkeletonData::FindBone(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view slotName) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == slotName) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view skinName) const {
    for (const Skin& s : skins)
        if (s.name == skinName) return &s;
    return nullptr;
}

// The result points into this object's own list, so it must not outlive the data.
const SkeletonClip* SkeletonData::FindClip(std::string_view clipName) const {
    for (const SkeletonClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

namespace {

// Upper bound for key times, which are limited at the lower end only.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// Colours are written as in paint programs, "#rrggbb" or "#rrggbbaa"; "" keeps `out`.
void ReadHexColor(const JsonField& f, Color& out) {
    std::string text;
    if (!f.Read(text) || text.empty()) return;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
        f.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
        return;
    }
    // Alpha starts at 1, so the six-digit form gives an opaque colour.
    float v[4] = {1, 1, 1, 1};
    // Seven characters give three rounds and nine give four; round i reads the digits at 1 + 2i
    // and 2 + 2i, just past the '#'.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
        // `out` is written only after the last digit passed, so a bad digit leaves the earlier
        // colour whole.
        if (hi < 0 || lo < 0) {
            f.Fail("bad hex digit");
            return;
        }
        // "80" becomes 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {v[0], v[1], v[2], v[3]};
}

// A missing curve name means linear. An unknown one gives no value, which lets the caller tell it
// apart from a valid choice.
std::optional<KeyCurve> CurveFromName(std::string_view c) {
    if (c.empty() || c == "linear") return KeyCurve::Linear;
    if (c == "stepped") return KeyCurve::Stepped;
    return std::nullopt;
}

// `a` comes in by value holding the defaults, and the fields present replace its parts. Slots pass
// an empty attachment; skins pass the slot's own, so an entry with just a texture keeps the slot's
// offset, size and colour.
Attachment ReadAttachment(const JsonField& obj, Attachment a) {
    obj["texture"].Read(a.texture);
    obj["x"].Read(a.offset.x);
    obj["y"].Read(a.offset.y);
    obj["rotation"].Read(a.rotation);
    obj["width"].Read(a.size.x);
    obj["height"].Read(a.size.y);
    ReadHexColor(obj["color"], a.color);
    return a;
}

void ReadBones(const JsonField& root, SkeletonData& d) {
    const JsonField bones = root["bones"];
    // A missing list is let through here so that it gets the same message as an empty one.
    if (bones.exists() && !bones.ExpectArray()) return;
    if (bones.size() == 0) {
        bones.Fail("a skeleton needs at least one bone");
        return;
    }
    // The fields share one report, so a failed read in the body ends the loop here even though the
    // body does not test each read.
    for (std::size_t i = 0; i < bones.size() && root.report().ok(); ++i) {
        const JsonField b = bones[i];
        if (!b.ExpectObject()) return;
        std::string name, parentName;
        if (!b["name"].Require(name)) return;
        // Parents, slots and clips refer to bones by name, and FindBone stops at the first match,
        // so a second bone of that name could not be reached.
        if (d.FindBone(name) >= 0) {
            b["name"].Fail("bone '" + name + "' is named twice");
            return;
        }
        int parent = -1;
        b["parent"].Read(parentName);
        if (!parentName.empty()) {
            // Searches just the bones read so far. A bone naming itself or a later one fails here,
            // which also rules out cycles.
            parent = d.FindBone(parentName);
            if (parent < 0) {
                b["parent"].Fail("no bone named '" + parentName + "' before it");
                return;
            }
        }
        // Scale starts at 1 on both axes, so a bone that gives only scaleX keeps its height.
        Vector2 position, scale{1.f, 1.f};
        float rotation = 0.f;
        b["x"].Read(position.x);
        b["y"].Read(position.y);
        b["rotation"].Read(rotation);
        b["scaleX"].Read(scale.x);
        b["scaleY"].Read(scale.y);
        // Reached even if one of the number reads failed; the loop then stops and Read discards
        // the whole skeleton.
        d.AddBone(std::move(name), parent, position, rotation, scale);
    }
}

void ReadSlots(const JsonField& root, SkeletonData& d) {
    const JsonField slots = root["slots"];
    // Slots are optional: a skeleton of bones alone is valid and simply has nothing to draw.
    if (!slots.exists() || !slots.ExpectArray()) return;
    for (std::size_t i = 0; i < slots.size() && root.report().ok(); ++i) {
        const JsonField s = slots[i];
        if (!s.ExpectObject()) return;
        std::string name, boneName;
        s["name"].Require(name);
        s["bone"].Require(boneName);
        // Checked before the lookup, so that a missing bone field is not followed by a second
        // message about an unknown bone.
        if (!root.report().ok()) return;
        const int bone = d.FindBone(boneName);
        if (bone < 0) {
            s["bone"].Fail("no bone named '" + boneName + "'");
            return;
        }
        // File order becomes slot order, and so drawing order from back to front.
        d.AddSlot(std::move(name), bone, ReadAttachment(s, {}));
    }
}

void ReadSkins(const JsonField& root, SkeletonData& d) {
    const JsonField skins = root["skins"];
    if (!skins.exists() || !skins.ExpectObject()) return;
    for (const auto& [skinName, skinField] : skins.Members()) {
        if (!skinField.ExpectObject()) return;
        Skin skin;
        skin.name = skinName;
        for (const auto& [slotName, entry] : skinField.Members()) {
            // Slots must have been read already: the name is checked against them and the slot's
            // attachment serves as the starting point.
            const int slot = d.FindSlot(slotName);
            if (slot < 0) {
                entry.Fail("no slot named '" + slotName + "'");
                return;
            }
            if (!entry.ExpectObject()) return;
            // The entry is stored complete, with the slot's values filled in, so SetSkin can point
            // straight at it without merging.
            skin.entries.push_back(
                {slotName,
                 ReadAttachment(entry, d.slots[static_cast<std::size_t>(slot)].attachment)});
            if (!root.report().ok()) return;
        }
        // Added once its last entry was read without failure.
        d.skins.push_back(std::move(skin));
    }
}

// Reads one list of keys in file order; sorting is left to Finish. `value` fills in the key's
// value, since a rotation has one number while translation and scale have two.
template <class Key, class F>
void ReadKeys(const JsonField& timeline, const char* key, std::vector<Key>& out, F&& value) {
    const JsonField keys = timeline[key];
    if (!keys.exists() || !keys.ExpectArray()) return;
    for (std::size_t i = 0; i < keys.size() && keys.report().ok(); ++i) {
        const JsonField k = keys[i];
        if (!k.ExpectObject()) return;
        Key out_key;
        k["time"].ReadBetween(out_key.time, 0.f, kNoLimit);
        value(k, out_key);
        k["curve"].ReadName(out_key.curve, CurveFromName, "a curve", "linear, stepped");
        out.push_back(out_key);
    }
}

void ReadClip(const std::string& name, const JsonField& clipField, SkeletonData& d) {
    if (!clipField.ExpectObject()) return;
    const FieldReport& report = clipField.report();
    float duration = 0.f;
    clipField["duration"].Read(duration);
    // The clip joins the data before its keys are read, so an early return below leaves it half
    // filled. That stays out of sight because Read then returns null. A missing duration starts at
    // 0 and Finish stretches it to the last key or event.
    SkeletonClip& clip = d.AddClip(name, duration);
    if (const JsonField bones = clipField["bones"]; bones.exists() && bones.ExpectObject()) {
        for (const auto& [boneName, timeline] : bones.Members()) {
            const int bone = d.FindBone(boneName);
            if (bone < 0) {
                timeline.Fail("no bone named '" + boneName + "'");
                return;
            }
            if (!timeline.ExpectObject()) return;
            // This reference is used up before the next round asks for another bone's timeline,
            // which may move this one.
            BoneTimeline& tl = clip.Timeline(bone);
            ReadKeys(timeline, "rotate", tl.rotation,
                     [](const JsonField& k, FloatKey& key) { k["angle"].Read(key.value); });
            ReadKeys(timeline, "translate", tl.position, [](const JsonField& k, Vector2Key& key) {
                k["x"].Read(key.value.x);
                k["y"].Read(key.value.y);
            });
            ReadKeys(timeline, "scale", tl.scale, [](const JsonField& k, Vector2Key& key) {
                // A scale key is a factor, so an axis left out must be 1 to keep the rest size: a
                // key with only y = 2 becomes (1, 2).
                key.value = {1.f, 1.f};
                k["x"].Read(key.value.x);
                k["y"].Read(key.value.y);
            });
            if (!report.ok()) return;
        }
    }
    if (const JsonField events = clipField["events"]; events.exists() && events.ExpectArray()) {
        for (std::size_t i = 0; i < events.size() && report.ok(); ++i) {
            const JsonField e = events[i];
            if (!e.ExpectObject()) return;
            ClipEvent ev;
            e["time"].Read(ev.time);
            e["name"].Require(ev.name);
            // Read wide and checked, so that a huge value cannot overflow the conversion.
            double intValue = 0.0;
            // Both int limits fit exactly in a double, so a value accepted within them converts
            // without overflow; otherwise intValue stays 0.
            if (e["int"].ReadBetween(intValue, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()))
                ev.intValue = static_cast<int>(intValue);
            e["float"].Read(ev.floatValue);
            e["string"].Read(ev.stringValue);
            clip.events.push_back(std::move(ev));
        }
    }
    // Keys and events may stand in any order in the file, but sampling searches them by time, so
    // they are sorted before the clip is used.
    clip.Finish();
}

// `name` names the skeleton, `source` the file in messages.
std::shared_ptr<SkeletonData> Read(const Json& json, const std::string& name,
                                   const std::string& source, std::string* error) {
    // One report is shared by every field reached from the root, so a failure deep in the file is
    // visible to each check below.
    FieldReport report(source);
    const JsonField root(json, report);
    auto d = std::make_shared<SkeletonData>(name);
    if (root.ExpectObject()) {
        // The order matters: slots look up bones, skins look up slots, and clips look up bones.
        // Each stage is skipped after a failure, since its lookups would run on incomplete lists.
        ReadBones(root, *d);
        if (report.ok()) ReadSlots(root, *d);
        if (report.ok()) ReadSkins(root, *d);
        if (const JsonField anims = root["animations"];
            report.ok() && anims.exists() && anims.ExpectObject()) {
            for (const auto& [clipName, clip] : anims.Members()) {
                ReadClip(clipName, clip, *d);
                if (!report.ok()) break;
            }
        }
    }
    // Also catches a root that is not an object. The partly built skeleton is dropped here, so
    // callers get a complete one or null.
    if (!report.ok()) {
        // `error` may be null when the caller does not want the message.
        if (error) *error = report.first();
        return nullptr;
    }
    return d;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& json,
                                                     const std::string& resourceName,
                                                     std::string* error) {
    // Without a file, the resource name serves both as the skeleton's name and as the source in
    // messages.
    return Read(json, resourceName, resourceName, error);
}

// Three steps can fail: finding the text, parsing it and reading the skeleton. Each leaves `d`
// null and its message in `why`, so logging and reporting happen once, at the end.
std::shared_ptr<SkeletonData> SkeletonData::Load(const std::string& name, std::string* error) {
    std::string why;
    std::shared_ptr<SkeletonData> d;
    ResourceError missing;
    const std::optional<std::string> text = Resources::LoadText(name, &missing);
    if (!text) {
        why = missing.message;
    } else {
        // Messages name the file, while the skeleton itself keeps the resource name.
        const std::string file = Resources::FileName(name);
        JsonError jerr;
        const std::optional<Json> json = ParseJson(*text, file, &jerr);
        if (json)
            d = Read(*json, name, file, &why);
        else
            why = jerr.ToString();
    }
    // On success `error` is not touched, so the caller should test the returned pointer rather
    // than the text.
    if (!d) {
        Log::Error(why);
        if (error) *error = why;
    }
    return d;
}

}  // namespace engine
