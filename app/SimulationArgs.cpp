// The simulation mode's command line and shots files.
#include "app/Simulation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/GameDefine.h"
#include "board/GameController.h"
#include "engine/resources/Json.h"
#include "engine/resources/JsonFields.h"
#include "engine/resources/Resources.h"

namespace app {
using board::BubbleColor;
using engine::JsonField;
using engine::Vector2;

namespace {

// Accepts the text only if, after trimming white space at both ends, all of it is one finite
// number. std::from_chars ignores the locale and takes no leading '+', so "+5" is refused; it does
// read "inf" and "nan", which is why std::isfinite is tested too. `out` may be written even when
// the result is false ("5x" stores 5), so callers must use it only on true.
bool ParseFloat(std::string_view text, float& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Reads decimal whole numbers with the same trimming as ParseFloat. The end test refuses "12.5"
// and "0x10", and the error code refuses numbers beyond 32 bits. A minus sign is accepted, so any
// range limit is the caller's to check.
bool ParseInt(std::string_view text, std::int32_t& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// Splits at the first comma only. For "1,2,3" the second half is "2,3", which ParseFloat refuses,
// so extra numbers are an error and not dropped. `a` may already be set when `b` fails.
bool ParsePair(std::string_view text, float& a, float& b) {
    auto comma = text.find(',');
    return comma != std::string_view::npos && ParseFloat(text.substr(0, comma), a) &&
           ParseFloat(text.substr(comma + 1), b);
}

// The row comes first, then the column. Only the number format is checked here: "-1,99" parses,
// and nothing in this function compares the cell with the board.
bool ParseCell(std::string_view text, board::Vec2& cell) {
    auto comma = text.find(',');
    return comma != std::string_view::npos && ParseInt(text.substr(0, comma), cell.R) &&
           ParseInt(text.substr(comma + 1), cell.C);
}

// Brings the name to one capital followed by small letters before the lookup, so " rED " is looked
// up as "Red". The text and the JSON readers both come through here and so accept the same
// spellings.
std::optional<BubbleColor> ColorNamed(std::string name) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.erase(name.begin());
    if (name.empty()) return std::nullopt;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::optional<BubbleColor> color = board::BubbleColorFromName(name);
    // None is a value of the enum but no colour the queue could deal, so it counts as unknown even
    // if the lookup finds it.
    if (!color || *color == BubbleColor::None) return std::nullopt;
    return color;
}

const char* kColorHelp = "Blue, Cyan, Green, Red, Purple, Pink, Yellow";
const char* kBoosterHelp = "rainbow, shuriken or fireball";

// Compares the lower-cased name with GameController::BoosterName for these three types only, so
// Normal cannot be asked for by name. Nothing is trimmed: "fireball " with a trailing space does
// not match.
std::optional<board::BulletType> BoosterNamed(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (board::BulletType t :
         {board::BulletType::Rainbow, board::BulletType::Shuriken, board::BulletType::Fireball})
        if (board::GameController::BoosterName(t) == name) return t;
    return std::nullopt;
}

// A vector of almost no length has no usable direction. The limit is on the squared length, so it
// equals a length of about 0.000001.
bool ValidDirection(Vector2 d) {
    return std::isfinite(d.x) && std::isfinite(d.y) && d.sqrMagnitude() > 1e-12f;
}

// One shot of a shots file.
bool ShotFromJson(const JsonField& j, SimShot& shot) {
    if (!j.ExpectObject() || !j.OnlyMembers({"angle", "dir", "target", "cell", "swap", "booster"}))
        return false;
    const JsonField angle = j["angle"], dir = j["dir"], target = j["target"], cell = j["cell"];
    // Each exists() counts as 0 or 1. {"swap": true} adds up to 0 and {"angle": 10, "cell": [6,
    // 4]} to 2; both are refused, so the branches below never have to choose between two aims.
    if (int(angle.exists()) + int(dir.exists()) + int(target.exists()) + int(cell.exists()) != 1)
        return j.Fail("needs exactly one of angle, dir, target or cell");
    // The results of this and the following reads are mostly ignored, because the report asked at
    // the end of the function decides whether the shot is good.
    j["swap"].Read(shot.swap);
    if (const JsonField booster = j["booster"]; booster.exists())
        booster.ReadName(shot.booster, BoosterNamed, "a booster", kBoosterHelp);
    if (angle.exists()) {
        shot.aim = SimShot::Aim::Angle;
        angle.Read(shot.angle);
    } else if (dir.exists()) {
        shot.aim = SimShot::Aim::Direction;
        // The direction is tested only after a successful read, so a value of the wrong type does
        // not also get the (0, 0) message.
        if (dir.Read(shot.point) && !ValidDirection(shot.point)) dir.Fail("must not be (0, 0)");
    } else if (target.exists()) {
        shot.aim = SimShot::Aim::Target;
        target.Read(shot.point);
    } else {
        shot.aim = SimShot::Aim::Cell;
        // The shape is checked before cell[0] and cell[1] are touched; the numbers are not checked
        // against the board here.
        if (!cell.IsArray() || cell.size() != 2) {
            cell.Fail("expected two whole numbers [row, column]");
        } else {
            cell[0].Read(shot.cell.R);
            cell[1].Read(shot.cell.C);
        }
    }
    // The report is shared by the whole document, so this is also false if something read before
    // this shot failed.
    return j.report().ok();
}

// All of the file or nothing: a run with some of its shots left out would mislead.
bool ReadShotsFile(const JsonField& doc, SimulationOptions& out) {
    // Starts out as the document itself, for the bare array form; the object form below replaces
    // it with the "shots" member.
    JsonField shots = doc;
    if (doc.IsObject()) {
        if (!doc.OnlyMembers({"shots", "colors"})) return false;
        shots = doc["shots"];
        if (!shots.Expect()) return false;
        // Without "colors" the list already in `out` stays as it is. An empty array is accepted
        // and clears it, whereas an empty --colors is an error.
        if (const JsonField colors = doc["colors"]; colors.exists()) {
            if (!colors.ExpectArray()) return false;
            std::vector<BubbleColor> list;
            for (std::size_t i = 0; i < colors.size(); ++i) {
                BubbleColor color = BubbleColor::None;
                if (!colors[i].ReadName(color, ColorNamed, "a bubble colour", kColorHelp))
                    return false;
                list.push_back(color);
            }
            out.colors = std::move(list);
        }
    }
    if (!shots.IsArray())
        return shots.Fail(doc.IsObject() ? "expected an array of shots"
                                         : "expected an array of shots or {\"shots\": [...]}");
    // Collected apart and moved into `out` only once every shot has been read, so one bad shot
    // leaves out.shots untouched. An empty array passes and gives a run without shots.
    std::vector<SimShot> list;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        SimShot shot;
        if (!ShotFromJson(shots[i], shot)) return false;
        list.push_back(shot);
    }
    out.shots = std::move(list);
    return true;
}

}  // namespace

bool IsSimulationCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--simulate") == 0) return true;
    return false;
}

// The defaults named in this text (seed 0, 450x800, 60 seconds) repeat the initial values in
// SimulationOptions and have to be changed together with them.
std::string SimulationUsage() {
    return "usage: bubble-rescue --simulate (--level N | --level-file PATH) [options]\n"
           "  --level N            level number N (content/Levels/level_<N-1>.json)\n"
           "  --level-file PATH    a level file of the game's level format\n"
           "  --shots SHOTS        shots separated by ';': angle=DEG (from straight up,\n"
           "                       positive right), dir=X,Y, target=X,Y (world point) or\n"
           "                       cell=ROW,COL (flies straight to that cell); prefix swap+\n"
           "                       to swap the loaded and the next bubble first, and\n"
           "                       booster=fireball+ (rainbow+, shuriken+) to fire that\n"
           "                       booster with the aim that follows\n"
           "  --shots-file FILE    the shots as JSON: [{\"angle\": 10}, {\"swap\": true,\n"
           "                       \"cell\": [6, 4]}, {\"booster\": \"fireball\", \"cell\": [3, "
           "5]},\n"
           "                       ...] or {\"shots\": [...], \"colors\": [...]}\n"
           "  --colors LIST        colours the queue deals first, in order (e.g. Red,Red,Blue)\n"
           "  --seed S             seed of the game's random numbers (default 0)\n"
           "  --content-dir DIR    folder of the game's data\n"
           "  --size WxH           screen size in pixels (default 450x800)\n"
           "  --shot-timeout SEC   game seconds a shot may take to come to rest (default 60)\n"
           "The result is printed as JSON on standard output.\n";
}

// Replaces what `out` held. std::getline yields no item after a final comma, so "Red," is just
// Red, while the empty item in "Red,,Blue" is refused. After a failure `out` keeps the colours
// before the bad one.
bool ParseColorList(const std::string& text, std::vector<BubbleColor>& out, std::string& error) {
    out.clear();
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        std::optional<BubbleColor> c = ColorNamed(item);
        if (!c) {
            error = "--colors: '" + item + "' is not a bubble colour (" + kColorHelp + ")";
            return false;
        }
        out.push_back(*c);
    }
    if (out.empty()) {
        error = "--colors needs at least one colour (" + std::string(kColorHelp) + ")";
        return false;
    }
    return true;
}

// Reads each shot from left to right, cutting off what it has understood:
// "swap+booster=fireball+cell=3,5" loses "swap+", then "booster=fireball+", and "cell=3,5" is left
// as the aim. The prefixes work only in that order; "booster=fireball+swap+angle=5" ends with the
// unknown kind "swap+angle".
bool ParseShotList(const std::string& text, std::vector<SimShot>& out, std::string& error) {
    out.clear();
    std::string item;
    std::istringstream in(text);
    int index = 0;
    while (std::getline(in, item, ';')) {
        // Counted before blank pieces are skipped, so the number in a message is the position
        // between the semicolons: in "angle=1;;angle=x" the bad one is shot 3.
        ++index;
        std::string_view s = item;
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        // Lets a trailing ';' or a blank piece pass without adding a shot.
        if (s.empty()) continue;
        const std::string where = "--shots: shot " + std::to_string(index) + " '" + item + "'";
        SimShot shot;
        if (s.rfind("swap+", 0) == 0) {
            shot.swap = true;
            s.remove_prefix(5);
        }
        if (s.rfind("booster=", 0) == 0) {
            const auto plus = s.find('+');
            // 8 is the length of "booster=". In "booster=fireball+angle=5" the plus is at 16, so
            // 16 - 8 = 8 characters are taken, "fireball". Without a plus the rest of the text is
            // the name, which allows the more exact message below.
            const std::string name(s.substr(8, plus == std::string_view::npos ? s.npos : plus - 8));
            const std::optional<board::BulletType> booster = BoosterNamed(name);
            if (!booster) {
                error = where + ": '" + name + "' is not a booster (" + kBoosterHelp + ")";
                return false;
            }
            if (plus == std::string_view::npos) {
                error = where + ": booster=" + name + " needs an aim after it (booster=" + name +
                        "+angle=DEG, ...)";
                return false;
            }
            shot.booster = *booster;
            s.remove_prefix(plus + 1);
        }
        // Must come after the prefixes are cut off, or it would find the '=' of "booster=".
        const auto eq = s.find('=');
        if (eq == std::string_view::npos) {
            error = where + " needs angle=DEG, dir=X,Y, target=X,Y or cell=ROW,COL";
            return false;
        }
        // White space around the numbers is trimmed later by the number parsers, but `kind` is
        // compared as it stands, so "angle =5" is an unknown kind.
        const std::string_view kind = s.substr(0, eq), value = s.substr(eq + 1);
        bool ok = false;
        if (kind == "angle") {
            shot.aim = SimShot::Aim::Angle;
            ok = ParseFloat(value, shot.angle);
        } else if (kind == "dir") {
            shot.aim = SimShot::Aim::Direction;
            ok = ParsePair(value, shot.point.x, shot.point.y) && ValidDirection(shot.point);
        } else if (kind == "target") {
            shot.aim = SimShot::Aim::Target;
            ok = ParsePair(value, shot.point.x, shot.point.y);
        } else if (kind == "cell") {
            shot.aim = SimShot::Aim::Cell;
            ok = ParseCell(value, shot.cell);
        } else {
            error = where + ": unknown kind '" + std::string(kind) +
                    "' (use angle, dir, target or cell)";
            return false;
        }
        if (!ok) {
            error = where + ": bad value '" + std::string(value) + "'";
            return false;
        }
        out.push_back(shot);
    }
    if (out.empty()) {
        error = "--shots holds no shot";
        return false;
    }
    return true;
}

// Parses the text, then lets ReadShotsFile fill `out`. Syntax errors come from the JSON parser;
// wrong fields come from the report, of which only the first problem is passed on.
bool ParseShotsJson(const std::string& text, const std::string& name, SimulationOptions& out,
                    std::string& error) {
    engine::JsonError jsonError;
    std::optional<engine::Json> root = engine::ParseJson(text, name, &jsonError);
    if (!root) {
        error = jsonError.ToString();
        return false;
    }
    engine::FieldReport report(name);
    // The report is asked as well as the return value, so a problem that was recorded without
    // stopping the reading still fails the file.
    if (!ReadShotsFile(JsonField(*root, report), out) || !report.ok()) {
        error = report.first();
        return false;
    }
    return true;
}

// Works in two steps: the loop checks each option by itself and only stores the shots and colours
// text; the checks between options and the reading of shots follow. Options may therefore come in
// any order, and a repeated one overrides the earlier. On false, `out` may be partly filled.
bool ParseSimulationArgs(int argc, char** argv, SimulationOptions& out, std::string& error) {
    std::string shotsText, shotsFile, colorsText;
    bool shotsGiven = false, colorsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves `i` past it, so the loop does not see it as an option.
        // It is taken whatever it looks like: "--level-file --seed" makes "--seed" the path.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "missing value after " + arg;
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        // Nothing to store; the empty branch keeps the mode's own switch from ending up as an
        // unknown option.
        if (arg == "--simulate") {
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--level") {
            if (!value(v)) return false;
            // Refusing 0 and below also keeps level 0 free to mean "not given" in the check after
            // the loop.
            if (!ParseInt(v, out.level) || out.level < 1 ||
                out.level > base::GameDefine::MAX_LEVEL) {
                error = "--level needs a level number from 1 to " +
                        std::to_string(base::GameDefine::MAX_LEVEL) + ", got '" + v + "'";
                return false;
            }
        } else if (arg == "--level-file") {
            if (!value(out.levelFile)) return false;
        } else if (arg == "--shots") {
            if (!value(shotsText)) return false;
            shotsGiven = true;
        } else if (arg == "--shots-file") {
            if (!value(shotsFile)) return false;
        } else if (arg == "--colors") {
            if (!value(colorsText)) return false;
            colorsGiven = true;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            // Parsed straight into the unsigned 64-bit seed, as ParseInt would stop at 32 bits.
            // "-1" is refused, and so is white space around the number.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out.seed);
            if (v.empty() || ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed needs a whole number, got '" + v + "'";
                return false;
            }
        } else if (arg == "--content-dir") {
            if (!value(out.contentDir)) return false;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            // For "450x800" the split is at 3, giving 450 and 800. Only the first x splits, so
            // "450x800x2" fails on "800x2".
            const auto x = v.find_first_of("xX");
            std::int32_t w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
                !ParseInt(std::string_view(v).substr(x + 1), h) || w < 16 || h < 16 || w > 8192 ||
                h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), got '" + v + "'";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (arg == "--shot-timeout") {
            if (!value(v)) return false;
            if (!ParseFloat(v, out.shotTimeout) || out.shotTimeout <= 0.f) {
                error = "--shot-timeout needs a number of seconds above 0, got '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "' for --simulate";
            return false;
        }
    }
    // Help needs no level, so the checks below are skipped. A bad option anywhere on the line has
    // already failed in the loop, even next to --help.
    if (out.help) return true;
    // Equal sides mean both or neither: with only --level 3 it is true == false, which passes;
    // with no level at all it is false == false, and with both it is true == true, which are
    // errors.
    if ((out.level > 0) == !out.levelFile.empty()) {
        error = "--simulate needs exactly one of --level N or --level-file PATH";
        return false;
    }
    // The flag, not the text, tells whether --shots was used, so --shots "" still reaches
    // ParseShotList and is reported as holding no shot.
    if (shotsGiven && !shotsFile.empty()) {
        error = "--shots and --shots-file cannot be used together";
        return false;
    }
    if (!shotsFile.empty()) {
        // A file far larger than any run's shots is refused before it is read.
        std::error_code ec;
        // If the size cannot be had, for example because the file does not exist, this check is
        // passed over and ReadTextFile below is left to report the problem.
        if (const std::uintmax_t size = std::filesystem::file_size(shotsFile, ec);
            !ec && size > SimulationOptions::kMaxShotsFileBytes) {
            error = shotsFile + ": is " + std::to_string(size) +
                    " bytes; a shots file holds at most " +
                    std::to_string(SimulationOptions::kMaxShotsFileBytes) + " bytes (" +
                    std::to_string(SimulationOptions::kMaxShots) + " shots)";
            return false;
        }
        std::optional<std::string> text = engine::ReadTextFile(shotsFile, &error);
        if (!text || !ParseShotsJson(*text, shotsFile, out, error)) return false;
    } else if (shotsGiven) {
        if (!ParseShotList(shotsText, out.shots, error)) return false;
    }
    // Applies to both sources, since a small file can still hold too many short shots. Exactly
    // kMaxShots is allowed, and so is no shot at all when neither option was given.
    if (out.shots.size() > SimulationOptions::kMaxShots) {
        error = (shotsFile.empty() ? std::string("--shots") : shotsFile + ": shots") + ": holds " +
                std::to_string(out.shots.size()) + " shots; one run plays at most " +
                std::to_string(SimulationOptions::kMaxShots);
        return false;
    }
    // The command line's colours win over a shots file's.
    if (colorsGiven && !ParseColorList(colorsText, out.colors, error)) return false;
    return true;
}

}  // namespace app
