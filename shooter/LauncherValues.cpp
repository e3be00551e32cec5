#include "shooter/LauncherValues.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/resources/Json.h"

namespace shooter {

namespace {

struct Reader {
    const std::string& resource;
    std::string* error;

    bool Fail(const std::string& field, const std::string& what) const {
        if (error) *error = resource + ": \"" + field + "\" " + what;
        return false;
    }
    bool Section(const engine::Json& root, const char* key, const engine::Json*& out) const {
        out = nullptr;
        auto it = root.find(key);
        if (it == root.end()) return true;
        if (!it->is_object()) return Fail(key, "must be an object");
        out = &*it;
        return true;
    }
    bool Number(const engine::Json* s, const char* section, const char* key, float& out) const {
        if (!s) return true;
        auto it = s->find(key);
        if (it == s->end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return Fail(std::string(section) + "." + key, "must be a number");
        out = it->get<float>();
        return true;
    }
    bool Count(const engine::Json* s, const char* section, const char* key,
               std::int32_t& out) const {
        if (!s) return true;
        auto it = s->find(key);
        if (it == s->end()) return true;
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
            it->get<std::int64_t>() > 10000)
            return Fail(std::string(section) + "." + key, "must be a whole number from 0 to 10000");
        out = static_cast<std::int32_t>(it->get<std::int64_t>());
        return true;
    }
    bool Point(const engine::Json* s, const char* section, const char* key,
               engine::Vector2& out) const {
        if (!s) return true;
        auto it = s->find(key);
        if (it == s->end()) return true;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return Fail(std::string(section) + "." + key, "must be two numbers (x, y)");
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    bool Above(float v, float min, const char* field) const {
        return v > min ? true : Fail(field, "must be above " + Trim(min));
    }
    static std::string Trim(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

}  // namespace

bool LauncherValues::Load(const std::string& resource, LauncherValues& out, std::string* error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> root = engine::LoadJsonResource(resource, &jsonError);
    if (!root) {
        if (error) *error = jsonError.ToString();
        return false;
    }
    Reader r{resource, error};
    if (!root->is_object()) return r.Fail("", "the scene values must be a JSON object");
    const engine::Json* launcher = nullptr;
    const engine::Json* bullet = nullptr;
    const engine::Json* fall = nullptr;
    if (!r.Section(*root, "launcher", launcher) || !r.Section(*root, "bullet", bullet) ||
        !r.Section(*root, "fall", fall))
        return false;

    LauncherValues v = out;
    const bool read = r.Point(launcher, "launcher", "position", v.position) &&
                      r.Point(launcher, "launcher", "ballOffset", v.ballOffset) &&
                      r.Point(launcher, "launcher", "circleOffset", v.circleOffset) &&
                      r.Point(launcher, "launcher", "gunUIPosOffset", v.gunUIPosOffset) &&
                      r.Number(launcher, "launcher", "maxAnlge", v.maxAnlge) &&
                      r.Number(launcher, "launcher", "maxRotate", v.maxRotate) &&
                      r.Count(launcher, "launcher", "dotCount", v.dotCount) &&
                      r.Number(launcher, "launcher", "dotDistance", v.dotDistance) &&
                      r.Number(launcher, "launcher", "dotSpeed", v.dotSpeed) &&
                      r.Number(launcher, "launcher", "throwBallTime", v.throwBallTime) &&
                      r.Number(bullet, "bullet", "speed", v.speed) &&
                      r.Number(bullet, "bullet", "unit", v.unit) &&
                      r.Number(bullet, "bullet", "bunlletForce", v.bunlletForce) &&
                      r.Number(bullet, "bullet", "gForce", v.gForce) &&
                      r.Number(fall, "fall", "gravity", v.gravity) &&
                      r.Number(fall, "fall", "force", v.force) &&
                      r.Number(fall, "fall", "groundY", v.groundY) &&
                      r.Number(fall, "fall", "groundBounciness", v.groundBounciness) &&
                      r.Number(fall, "fall", "underBottomY", v.underBottomY);
    if (!read) return false;

    if (!r.Above(v.maxAnlge, 0.f, "launcher.maxAnlge")) return false;
    if (v.maxAnlge > 180.f) return r.Fail("launcher.maxAnlge", "must be at most 180");
    if (!r.Above(v.dotDistance, 0.f, "launcher.dotDistance") ||
        !r.Above(v.dotSpeed, 0.f, "launcher.dotSpeed") || !r.Above(v.speed, 0.f, "bullet.speed") ||
        // A step much shorter than this makes a full-board trace cost thousands of tests.
        !r.Above(v.unit, 0.005f, "bullet.unit"))
        return false;
    if (v.unit > 1.f) return r.Fail("bullet.unit", "must be at most 1 (one cell)");
    if (v.throwBallTime < 0.f) return r.Fail("launcher.throwBallTime", "must not be negative");
    if (v.maxRotate < 0.f) return r.Fail("launcher.maxRotate", "must not be negative");
    if (v.bunlletForce < 0.f) return r.Fail("bullet.bunlletForce", "must not be negative");
    if (!(v.gForce < 0.f)) return r.Fail("bullet.gForce", "must be below 0");
    if (v.gravity > 0.f) return r.Fail("fall.gravity", "must not be above 0");
    if (v.force < 0.f) return r.Fail("fall.force", "must not be negative");
    if (v.groundBounciness < 0.f || v.groundBounciness > 1.f)
        return r.Fail("fall.groundBounciness", "must be from 0 to 1");
    if (!(v.underBottomY < v.groundY))
        return r.Fail("fall.underBottomY", "must lie below fall.groundY");
    out = v;
    return true;
}

}  // namespace shooter
