/*
 * Writes the run and the runner as two JSON objects, reading the globals as they stand when the
 * frame is over. Nothing is computed or changed here, so two runs can be compared line by line,
 * and a renamed or moved key changes the text even when the game played the same.
 */
#include "level/chunk.h"
#include "level/level_state.h"
#include "run/run_state.h"
#include "runner/runner.h"
#include "state_sections.h"

// The clock fields are written by the look's clock section.
void writeRunState(JsonLine& line) {
    line.beginObject("run");
    line.field("distance", run.distance);
    line.field("runEnded", run.ended);
    line.field("runFailed", run.failed);
    line.field("introDone", run.introDone);
    line.field("goStarted", run.goStarted);
    line.field("bannerWidth", run.bannerWidth);
    line.field("bannerAlpha", run.bannerAlpha);
    line.field("readyHoldFrames", run.readyHoldFrames);
    line.field("clockStartMillis", run.clockStartMillis);
    // The chunk count belongs to the level and the stage to the scene, but both are written inside
    // the run object.
    line.field("chunkCount", level.chunkCount);
    line.field("stageNumber", scene.stage);
    line.endObject();
}

namespace {

// The runner keeps its flags as bytes. Comparing with zero writes them as booleans, so 1 and 2
// both give true; passed on directly, they would go out as whatever the byte type selects.
void writeFlag(JsonLine& line, const char* key, std::uint8_t flag) { line.field(key, flag != 0); }

}  // namespace

// Every field in its declared order, so a line reads like the record.
void writeRunnerState(JsonLine& line) {
    const Runner& r = runner;
    line.beginObject("runner");
    line.field("x", r.x);
    line.field("y", r.y);
    line.field("vx", r.vx);
    line.field("vy", r.vy);
    line.field("scrollSpeed", r.scrollSpeed);
    line.field("pendingScroll", r.pendingScroll);
    line.field("duckDepth", r.duckDepth);
    writeFlag(line, "lightOn", r.lightOn);
    writeFlag(line, "lightEmpty", r.lightEmpty);
    writeFlag(line, "airborne", r.airborne);
    writeFlag(line, "diving", r.diving);
    writeFlag(line, "fallen", r.fallen);
    writeFlag(line, "slowed", r.slowed);
    writeFlag(line, "sliding", r.sliding);
    writeFlag(line, "firstJumpPose", r.firstJumpPose);
    writeFlag(line, "secondJumpPose", r.secondJumpPose);
    line.field("jumpCount", r.jumpCount);
    line.field("airFrames", r.airFrames);
    line.field("light", r.light);
    line.field("red", r.red);
    line.field("green", r.green);
    line.field("blue", r.blue);
    line.field("lastStepTime", r.lastStepTime);
    writeFlag(line, "jumpLatch", r.jumpLatch);
    writeFlag(line, "lightLatch", r.lightLatch);
    writeFlag(line, "downLatch", r.downLatch);
    // The pose is written as the row sheetRow gives for it, not as the raw value of the field.
    line.field("pose", sheetRow(r.pose));
    line.field("animFrame", r.animFrame);
    line.field("animTime", r.animTime);
    line.field("poseStart", r.poseStart);
    line.endObject();
}
