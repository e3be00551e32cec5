/*
 * Fills a LauncherValues from three JSON sections and checks the result as a whole. All fields are
 * read first and the limits between them tested afterwards, so the rules also cover values the
 * document left out. A failed rule rejects the entire set.
 */
#include "shooter/LauncherValues.h"

#include <string>

#include "engine/resources/JsonFields.h"

namespace shooter {

namespace {

// std::to_string prints six decimals, which are cut back for the message: 0.005000 becomes 0.005,
// and 0.000000 goes through "0." to 0.
std::string Trim(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The limit itself is refused. The test is negated so that NaN fails too.
void Above(const engine::JsonField& field, float v, float min) {
    if (!(v > min)) field.Fail("must be above " + Trim(min));
}

}  // namespace

bool LauncherValues::Read(const engine::JsonField& root, LauncherValues& out) {
    const engine::JsonField launcher = root["launcher"];
    const engine::JsonField bullet = root["bullet"];
    const engine::JsonField fall = root["fall"];
    // The values hang together (the ground and the catcher, the cone and its dots): one bad
    // value keeps them all as they were.
    return root.ReadGroup(out, [&](LauncherValues& v) {
        // A missing section is fine, but one that is present must be an object.
        for (const engine::JsonField& section : {launcher, bullet, fall})
            if (section.exists()) section.ExpectObject();

        launcher["position"].Read(v.position);
        launcher["ballOffset"].Read(v.ballOffset);
        launcher["circleOffset"].Read(v.circleOffset);
        launcher["gunUIPosOffset"].Read(v.gunUIPosOffset);
        launcher["maxAnlge"].Read(v.maxAnlge);
        launcher["maxRotate"].Read(v.maxRotate);
        launcher["dotCount"].ReadBetween(v.dotCount, 0, 10000);
        launcher["dotDistance"].Read(v.dotDistance);
        launcher["dotSpeed"].Read(v.dotSpeed);
        launcher["throwBallTime"].Read(v.throwBallTime);
        launcher["swapper"].Read(v.swapper);
        bullet["speed"].Read(v.speed);
        bullet["unit"].Read(v.unit);
        bullet["bunlletForce"].Read(v.bunlletForce);
        bullet["gForce"].Read(v.gForce);
        fall["gravity"].Read(v.gravity);
        fall["force"].Read(v.force);
        fall["groundY"].Read(v.groundY);
        fall["groundBounciness"].Read(v.groundBounciness);
        fall["underBottomY"].Read(v.underBottomY);

        Above(launcher["maxAnlge"], v.maxAnlge, 0.f);
        // Together with the test above: more than 0, up to and including 180.
        if (v.maxAnlge > 180.f) launcher["maxAnlge"].Fail("must be at most 180");
        Above(launcher["dotDistance"], v.dotDistance, 0.f);
        Above(launcher["dotSpeed"], v.dotSpeed, 0.f);
        Above(bullet["speed"], v.speed, 0.f);
        // A step much shorter than this makes a full-board trace cost thousands of tests.
        Above(bullet["unit"], v.unit, 0.005f);
        if (v.unit > 1.f) bullet["unit"].Fail("must be at most 1 (one cell)");
        if (v.throwBallTime < 0.f) launcher["throwBallTime"].Fail("must not be negative");
        if (v.maxRotate < 0.f) launcher["maxRotate"].Fail("must not be negative");
        if (v.bunlletForce < 0.f) bullet["bunlletForce"].Fail("must not be negative");
        // Zero is refused here, while gravity in the next rule may be 0.
        if (!(v.gForce < 0.f)) bullet["gForce"].Fail("must be below 0");
        if (v.gravity > 0.f) fall["gravity"].Fail("must not be above 0");
        if (v.force < 0.f) fall["force"].Fail("must not be negative");
        if (v.groundBounciness < 0.f || v.groundBounciness > 1.f)
            fall["groundBounciness"].Fail("must be from 0 to 1");
        // Compares the final pair: a document that only sets groundY to -10 fails against the
        // built-in underBottomY of -9, and the message names underBottomY.
        if (!(v.underBottomY < v.groundY)) fall["underBottomY"].Fail("must lie below fall.groundY");
    });
}

}  // namespace shooter
