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

#include "engine/core/Log.h"

namespace engine {

int SkeletonData::AddBone(std::string boneName, int parent, Vector2 position, float rotation,
                          Vector2 scale) {
    BoneData b;
    b.name = std::move(boneName);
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
    s.bone = bone >= 0 && bone < static_cast<int>(bones.size()) ? bone : 0;
    s.attachment = std::move(attachment);
    slots.push_back(std::move(s));
    return static_cast<int>(slots.size()) - 1;
}

SkeletonClip& SkeletonData::AddClip(std::string clipName, float duration) {
    clips.emplace_back(std::move(clipName), duration);
    return clips.back();
}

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

const SkeletonClip* SkeletonData::FindClip(std::string_view clipName) const {
    for (const SkeletonClip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

namespace {

// Reads fields with the path of each value, so that a bad file names its field.
class Reader {
public:
    explicit Reader(const std::string& resource) : resource_(resource) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void Fail(const std::string& path, const std::string& why) {
        if (error_.empty()) error_ = resource_ + ": " + path + ": " + why;
    }
    const Json* Object(const Json& j, const std::string& path) {
        if (!j.is_object()) Fail(path, "expected an object");
        return failed() ? nullptr : &j;
    }
    float Number(const Json& obj, const char* key, const std::string& path, float fallback) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) {
            Fail(path + "." + key, "expected a number");
            return fallback;
        }
        return it->get<float>();
    }
    std::string String(const Json& obj, const char* key, const std::string& path, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(path + "." + key, "missing");
            return {};
        }
        if (!it->is_string()) {
            Fail(path + "." + key, "expected a string");
            return {};
        }
        return it->get<std::string>();
    }
    const Json* Array(const Json& obj, const char* key, const std::string& path) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            Fail(path + "." + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }
    const Json* Map(const Json& obj, const char* key, const std::string& path) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_object()) {
            Fail(path + "." + key, "expected an object");
            return nullptr;
        }
        return &*it;
    }
    Color ColorField(const Json& obj, const char* key, const std::string& path, Color fallback) {
        const std::string text = String(obj, key, path, false);
        if (text.empty()) return fallback;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (text[0] != '#' || (text.size() != 7 && text.size() != 9)) {
            Fail(path + "." + key, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            return fallback;
        }
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const int hi = hex(text[1 + i * 2]), lo = hex(text[2 + i * 2]);
            if (hi < 0 || lo < 0) {
                Fail(path + "." + key, "bad hex digit");
                return fallback;
            }
            v[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        return {v[0], v[1], v[2], v[3]};
    }
    KeyCurve Curve(const Json& obj, const std::string& path) {
        const std::string c = String(obj, "curve", path, false);
        if (c.empty() || c == "linear") return KeyCurve::Linear;
        if (c == "stepped") return KeyCurve::Stepped;
        Fail(path + ".curve", "expected \"linear\" or \"stepped\"");
        return KeyCurve::Linear;
    }
    Attachment ReadAttachment(const Json& obj, const std::string& path, Attachment a) {
        if (obj.contains("texture")) a.texture = String(obj, "texture", path, false);
        a.offset = {Number(obj, "x", path, a.offset.x), Number(obj, "y", path, a.offset.y)};
        a.rotation = Number(obj, "rotation", path, a.rotation);
        a.size = {Number(obj, "width", path, a.size.x), Number(obj, "height", path, a.size.y)};
        a.color = ColorField(obj, "color", path, a.color);
        return a;
    }

private:
    const std::string& resource_;
    std::string error_;
};

void ReadBones(Reader& r, const Json& root, SkeletonData& d) {
    const Json* bones = r.Array(root, "bones", "skeleton");
    if (!bones || bones->empty()) {
        r.Fail("bones", "a skeleton needs at least one bone");
        return;
    }
    for (std::size_t i = 0; i < bones->size() && !r.failed(); ++i) {
        const std::string path = "bones[" + std::to_string(i) + "]";
        const Json* b = r.Object((*bones)[i], path);
        if (!b) return;
        std::string name = r.String(*b, "name", path, true);
        if (r.failed()) return;
        if (d.FindBone(name) >= 0)
            return r.Fail(path + ".name", "bone '" + name + "' is named twice");
        int parent = -1;
        const std::string parentName = r.String(*b, "parent", path, false);
        if (!parentName.empty()) {
            parent = d.FindBone(parentName);
            if (parent < 0)
                return r.Fail(path + ".parent", "no bone named '" + parentName + "' before it");
        }
        d.AddBone(std::move(name), parent, {r.Number(*b, "x", path, 0), r.Number(*b, "y", path, 0)},
                  r.Number(*b, "rotation", path, 0),
                  {r.Number(*b, "scaleX", path, 1), r.Number(*b, "scaleY", path, 1)});
    }
}

void ReadSlots(Reader& r, const Json& root, SkeletonData& d) {
    const Json* slots = r.Array(root, "slots", "skeleton");
    if (!slots) return;
    for (std::size_t i = 0; i < slots->size() && !r.failed(); ++i) {
        const std::string path = "slots[" + std::to_string(i) + "]";
        const Json* s = r.Object((*slots)[i], path);
        if (!s) return;
        std::string name = r.String(*s, "name", path, true);
        const std::string boneName = r.String(*s, "bone", path, true);
        if (r.failed()) return;
        const int bone = d.FindBone(boneName);
        if (bone < 0) return r.Fail(path + ".bone", "no bone named '" + boneName + "'");
        Attachment a = r.ReadAttachment(*s, path, {});
        d.AddSlot(std::move(name), bone, std::move(a));
    }
}

void ReadSkins(Reader& r, const Json& root, SkeletonData& d) {
    const Json* skins = r.Map(root, "skins", "skeleton");
    if (!skins) return;
    for (auto it = skins->begin(); it != skins->end() && !r.failed(); ++it) {
        const std::string path = "skins." + it.key();
        if (!r.Object(it.value(), path)) return;
        Skin skin;
        skin.name = it.key();
        for (auto e = it.value().begin(); e != it.value().end() && !r.failed(); ++e) {
            const std::string epath = path + "." + e.key();
            const int slot = d.FindSlot(e.key());
            if (slot < 0) return r.Fail(epath, "no slot named '" + e.key() + "'");
            if (!r.Object(e.value(), epath)) return;
            skin.entries.push_back(
                {e.key(), r.ReadAttachment(e.value(), epath,
                                           d.slots[static_cast<std::size_t>(slot)].attachment)});
        }
        d.skins.push_back(std::move(skin));
    }
}

template <class Key, class F>
void ReadKeys(Reader& r, const Json& timeline, const char* key, const std::string& path,
              std::vector<Key>& out, F&& value) {
    const Json* keys = r.Array(timeline, key, path);
    if (!keys) return;
    for (std::size_t i = 0; i < keys->size() && !r.failed(); ++i) {
        const std::string kpath = path + "." + key + "[" + std::to_string(i) + "]";
        const Json* k = r.Object((*keys)[i], kpath);
        if (!k) return;
        Key out_key;
        out_key.time = r.Number(*k, "time", kpath, 0);
        if (out_key.time < 0) return r.Fail(kpath + ".time", "must not be negative");
        value(*k, kpath, out_key);
        out_key.curve = r.Curve(*k, kpath);
        out.push_back(out_key);
    }
}

void ReadClip(Reader& r, const std::string& name, const Json& clipJson, SkeletonData& d) {
    const std::string path = "animations." + name;
    if (!r.Object(clipJson, path)) return;
    SkeletonClip& clip = d.AddClip(name, r.Number(clipJson, "duration", path, 0));
    if (const Json* bones = r.Map(clipJson, "bones", path)) {
        for (auto it = bones->begin(); it != bones->end() && !r.failed(); ++it) {
            const std::string bpath = path + ".bones." + it.key();
            const int bone = d.FindBone(it.key());
            if (bone < 0) return r.Fail(bpath, "no bone named '" + it.key() + "'");
            if (!r.Object(it.value(), bpath)) return;
            BoneTimeline& tl = clip.Timeline(bone);
            ReadKeys(r, it.value(), "rotate", bpath, tl.rotation,
                     [&](const Json& k, const std::string& p, FloatKey& key) {
                         key.value = r.Number(k, "angle", p, 0);
                     });
            ReadKeys(r, it.value(), "translate", bpath, tl.position,
                     [&](const Json& k, const std::string& p, Vector2Key& key) {
                         key.value = {r.Number(k, "x", p, 0), r.Number(k, "y", p, 0)};
                     });
            ReadKeys(r, it.value(), "scale", bpath, tl.scale,
                     [&](const Json& k, const std::string& p, Vector2Key& key) {
                         key.value = {r.Number(k, "x", p, 1), r.Number(k, "y", p, 1)};
                     });
        }
    }
    if (const Json* events = r.Array(clipJson, "events", path)) {
        for (std::size_t i = 0; i < events->size() && !r.failed(); ++i) {
            const std::string epath = path + ".events[" + std::to_string(i) + "]";
            const Json* e = r.Object((*events)[i], epath);
            if (!e) return;
            ClipEvent ev;
            ev.time = r.Number(*e, "time", epath, 0);
            ev.name = r.String(*e, "name", epath, true);
            ev.intValue = static_cast<int>(r.Number(*e, "int", epath, 0));
            ev.floatValue = r.Number(*e, "float", epath, 0);
            ev.stringValue = r.String(*e, "string", epath, false);
            clip.events.push_back(std::move(ev));
        }
    }
    clip.Finish();
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const Json& json,
                                                     const std::string& resourceName,
                                                     std::string* error) {
    Reader r(resourceName);
    auto d = std::make_shared<SkeletonData>(resourceName);
    if (r.Object(json, "skeleton")) {
        ReadBones(r, json, *d);
        if (!r.failed()) ReadSlots(r, json, *d);
        if (!r.failed()) ReadSkins(r, json, *d);
        if (!r.failed()) {
            if (const Json* anims = r.Map(json, "animations", "skeleton"))
                for (auto it = anims->begin(); it != anims->end() && !r.failed(); ++it)
                    ReadClip(r, it.key(), it.value(), *d);
        }
    }
    if (r.failed()) {
        if (error) *error = r.error();
        return nullptr;
    }
    return d;
}

std::shared_ptr<SkeletonData> SkeletonData::Load(const std::string& name, std::string* error) {
    JsonError jerr;
    std::optional<Json> json = LoadJsonResource(name, &jerr);
    std::string why;
    std::shared_ptr<SkeletonData> d;
    if (!json)
        why = jerr.ToString();
    else
        d = FromJson(*json, name, &why);
    if (!d) {
        Log::Error(why);
        if (error) *error = why;
    }
    return d;
}

}  // namespace engine
