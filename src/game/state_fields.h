// Every field of every record in GameState, named, for the state digest. A
// field missing here is a field no digest sees; tests/game/state_digest_test.cpp
// fails until each record's fields, in order, cover it whole but for padding.
//
// A visitor takes field(key, value) for a value or an array of values,
// record(key, r) for a record inside a record and records(key, array) for an
// array of records; records are opened with visitFields.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// A field's name as a number, worked out while compiling.
consteval std::uint64_t fieldKey(const char* name) {
    // 64-bit FNV-1a: each byte is xored in before the multiply, so the order of the letters
    // counts. consteval means the name must be a constant, and no hashing of names is left for run
    // time.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the key
    // would differ between platforms.
    for (; *name != '\0'; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 0x100000001b3ULL;
    return h;
}

// The key comes from the string, not from the member or its line. Renaming a member and keeping
// its string leaves recorded digests as they are; changing the string moves the field to another
// place and changes digests where it is not zero.
template <class V>
void visitFields(const SceneState& r, V& v) {
    v.field(fieldKey("current"), r.current);
    v.field(fieldKey("next"), r.next);
    v.field(fieldKey("dark"), r.dark);
    v.field(fieldKey("stage"), r.stage);
}

// Field names need to be unique only within a record, since the record's own key is mixed in
// first: alpha here, in Spark and in StreakTrail has three different places.
template <class V>
void visitFields(const CurtainState& r, V& v) {
    v.field(fieldKey("pos"), r.pos);
    v.field(fieldKey("alpha"), r.alpha);
    v.field(fieldKey("opening"), r.opening);
}

// A single call covers the whole array of 256 counters, and the visitor mixes in the index. With
// one key held for 3 frames, one element adds a term with the value 3 and the other 255 add
// nothing.
template <class V>
void visitFields(const KeyCounters& r, V& v) {
    v.field(fieldKey("heldFrames"), r.heldFrames);
}

// These ten are also copied as raw bytes into replay headers, so a mask added to the struct has to
// be matched by replay::KeyMaskCount as well as by a line here.
template <class V>
void visitFields(const KeyMasks& r, V& v) {
    v.field(fieldKey("jump"), r.jump);
    v.field(fieldKey("light"), r.light);
    v.field(fieldKey("button3"), r.button3);
    v.field(fieldKey("button4"), r.button4);
    v.field(fieldKey("up"), r.up);
    v.field(fieldKey("down"), r.down);
    v.field(fieldKey("left"), r.left);
    v.field(fieldKey("right"), r.right);
    v.field(fieldKey("button9"), r.button9);
    v.field(fieldKey("button10"), r.button10);
}

template <class V>
void visitFields(const SaveData& r, V& v) {
    v.field(fieldKey("reserved"), r.reserved);
    v.record(fieldKey("keyMasks"), r.keyMasks);
    v.field(fieldKey("bestTimes"), r.bestTimes);
    v.field(fieldKey("bestRange"), r.bestRange);
}

template <class V>
void visitFields(const SaveSession& r, V& v) {
    v.field(fieldKey("folder"), r.folder);
    v.field(fieldKey("savingAside"), r.savingAside);
    v.field(fieldKey("toldWritingAside"), r.toldWritingAside);
    v.field(fieldKey("asideToFold"), r.asideToFold);
    v.field(fieldKey("toldCannotSave"), r.toldCannotSave);
    v.field(fieldKey("toldLockIsLink"), r.toldLockIsLink);
    v.field(fieldKey("inMemory"), r.inMemory);
    v.field(fieldKey("unkeptReason"), r.unkeptReason);
    v.field(fieldKey("noticeFrames"), r.noticeFrames);
    v.field(fieldKey("savedTimes"), r.savedTimes);
    v.field(fieldKey("savedRanges"), r.savedRanges);
    v.field(fieldKey("seenTimes"), r.seenTimes);
    v.field(fieldKey("seenRanges"), r.seenRanges);
}

template <class V>
void visitFields(const ClockFace& r, V& v) {
    v.field(fieldKey("minutes"), r.minutes);
    v.field(fieldKey("seconds"), r.seconds);
    v.field(fieldKey("centis"), r.centis);
}

// A fresh TitleState still adds two terms: stageCursor starts at 1 and recordsSlide at
// ScreenWidth, while the other twelve fields start at zero. The enums menuSelection and result go
// in as their underlying ints.
template <class V>
void visitFields(const TitleState& r, V& v) {
    v.field(fieldKey("creditsAlpha"), r.creditsAlpha);
    v.field(fieldKey("creditsFadingOut"), r.creditsFadingOut);
    v.field(fieldKey("creditsCount"), r.creditsCount);
    v.field(fieldKey("creditsDone"), r.creditsDone);
    v.field(fieldKey("menuAlpha"), r.menuAlpha);
    v.field(fieldKey("highlightAlpha"), r.highlightAlpha);
    v.field(fieldKey("menuSelection"), r.menuSelection);
    v.field(fieldKey("menuLocked"), r.menuLocked);
    v.field(fieldKey("result"), r.result);
    v.field(fieldKey("stageSelectOpen"), r.stageSelectOpen);
    v.field(fieldKey("recordsOpen"), r.recordsOpen);
    v.field(fieldKey("menuRepeatDelay"), r.menuRepeatDelay);
    v.field(fieldKey("stageCursor"), r.stageCursor);
    v.field(fieldKey("recordsSlide"), r.recordsSlide);
}

// Visited once for each slot of the blocks array. The visitor does not look at active, so values
// left in an inactive block still count, and code that frees a block without clearing it leaves a
// trace in the digest.
template <class V>
void visitFields(const Block& r, V& v) {
    v.field(fieldKey("active"), r.active);
    v.field(fieldKey("hitSize"), r.hitSize);
    v.field(fieldKey("hitExtraWidth"), r.hitExtraWidth);
    v.field(fieldKey("hitExtraHeight"), r.hitExtraHeight);
    v.field(fieldKey("x"), r.x);
    v.field(fieldKey("y"), r.y);
    v.field(fieldKey("drawOffsetX"), r.drawOffsetX);
    v.field(fieldKey("drawOffsetY"), r.drawOffsetY);
    v.field(fieldKey("vx"), r.vx);
    v.field(fieldKey("vy"), r.vy);
    v.field(fieldKey("ax"), r.ax);
    v.field(fieldKey("glow"), r.glow);
    v.field(fieldKey("srcX"), r.srcX);
    v.field(fieldKey("srcY"), r.srcY);
    v.field(fieldKey("width"), r.width);
    v.field(fieldKey("height"), r.height);
    v.field(fieldKey("kind"), r.kind);
    v.field(fieldKey("hitTop"), r.hitTop);
    v.field(fieldKey("collidable"), r.collidable);
    v.field(fieldKey("frontContact"), r.frontContact);
    v.field(fieldKey("drawLayer"), r.drawLayer);
    v.field(fieldKey("timer"), r.timer);
}

template <class V>
void visitFields(const ChunkSlot& r, V& v) {
    v.field(fieldKey("mark"), r.mark);
    v.field(fieldKey("row"), r.row);
    v.field(fieldKey("variant"), r.variant);
    v.field(fieldKey("hintUpper"), r.hintUpper);
    v.field(fieldKey("hintLower"), r.hintLower);
}

// The three kinds of call side by side: blocks is an array of structs, grid an array of plain
// values, chunk a single struct. Using field for blocks or chunk does not compile, as bitsOf takes
// no such structs.
template <class V>
void visitFields(const LevelState& r, V& v) {
    v.records(fieldKey("blocks"), r.blocks);
    v.field(fieldKey("grid"), r.grid);
    v.record(fieldKey("chunk"), r.chunk);
    v.field(fieldKey("currentPattern"), r.currentPattern);
    v.field(fieldKey("chunkCount"), r.chunkCount);
}

// slowed, sliding, firstJumpPose and secondJumpPose survive the run reset, so two runs with the
// same seed and input can differ here unless the replay header has restored them first.
template <class V>
void visitFields(const Runner& r, V& v) {
    v.field(fieldKey("x"), r.x);
    v.field(fieldKey("y"), r.y);
    v.field(fieldKey("vx"), r.vx);
    v.field(fieldKey("vy"), r.vy);
    v.field(fieldKey("scrollSpeed"), r.scrollSpeed);
    v.field(fieldKey("pendingScroll"), r.pendingScroll);
    v.field(fieldKey("duckDepth"), r.duckDepth);
    v.field(fieldKey("lightOn"), r.lightOn);
    v.field(fieldKey("lightEmpty"), r.lightEmpty);
    v.field(fieldKey("airborne"), r.airborne);
    v.field(fieldKey("diving"), r.diving);
    v.field(fieldKey("fallen"), r.fallen);
    v.field(fieldKey("slowed"), r.slowed);
    v.field(fieldKey("sliding"), r.sliding);
    v.field(fieldKey("firstJumpPose"), r.firstJumpPose);
    v.field(fieldKey("secondJumpPose"), r.secondJumpPose);
    v.field(fieldKey("jumpCount"), r.jumpCount);
    v.field(fieldKey("airFrames"), r.airFrames);
    v.field(fieldKey("light"), r.light);
    v.field(fieldKey("red"), r.red);
    v.field(fieldKey("green"), r.green);
    v.field(fieldKey("blue"), r.blue);
    v.field(fieldKey("lastStepTime"), r.lastStepTime);
    v.field(fieldKey("jumpLatch"), r.jumpLatch);
    v.field(fieldKey("lightLatch"), r.lightLatch);
    v.field(fieldKey("downLatch"), r.downLatch);
    v.field(fieldKey("pose"), r.pose);
    v.field(fieldKey("animFrame"), r.animFrame);
    v.field(fieldKey("animTime"), r.animTime);
    v.field(fieldKey("poseStart"), r.poseStart);
}

// clockStartMillis is the clock reading that run times are counted from, so two plays of the same
// input match only if they were also given matching clock readings.
template <class V>
void visitFields(const RunState& r, V& v) {
    v.field(fieldKey("distance"), r.distance);
    v.field(fieldKey("ended"), r.ended);
    v.field(fieldKey("failed"), r.failed);
    v.field(fieldKey("introDone"), r.introDone);
    v.field(fieldKey("goStarted"), r.goStarted);
    v.field(fieldKey("bannerWidth"), r.bannerWidth);
    v.field(fieldKey("bannerAlpha"), r.bannerAlpha);
    v.field(fieldKey("readyHoldFrames"), r.readyHoldFrames);
    v.field(fieldKey("clockStartMillis"), r.clockStartMillis);
    v.field(fieldKey("elapsedCentis"), r.elapsedCentis);
    v.field(fieldKey("lightTrackVolume"), r.lightTrackVolume);
}

// These five fields are also in the replay header's inherited values, so a field added here needs
// an entry in InheritedInts too if the run reset leaves it alone.
template <class V>
void visitFields(const HintPanel& r, V& v) {
    v.field(fieldKey("upperFrame"), r.upperFrame);
    v.field(fieldKey("lowerFrame"), r.lowerFrame);
    v.field(fieldKey("slide"), r.slide);
    v.field(fieldKey("timer"), r.timer);
    v.field(fieldKey("shownUpper"), r.shownUpper);
}

template <class V>
void visitFields(const Spark& r, V& v) {
    v.field(fieldKey("active"), r.active);
    v.field(fieldKey("x"), r.x);
    v.field(fieldKey("y"), r.y);
    v.field(fieldKey("vx"), r.vx);
    v.field(fieldKey("vy"), r.vy);
    v.field(fieldKey("ax"), r.ax);
    v.field(fieldKey("alpha"), r.alpha);
    v.field(fieldKey("srcX"), r.srcX);
    v.field(fieldKey("srcY"), r.srcY);
}

template <class V>
void visitFields(const Streak& r, V& v) {
    v.field(fieldKey("active"), r.active);
    v.field(fieldKey("x"), r.x);
    v.field(fieldKey("y"), r.y);
    v.field(fieldKey("prevX"), r.prevX);
    v.field(fieldKey("prevY"), r.prevY);
    v.field(fieldKey("vx"), r.vx);
    v.field(fieldKey("vy"), r.vy);
    v.field(fieldKey("ax"), r.ax);
    v.field(fieldKey("ay"), r.ay);
    v.field(fieldKey("colour"), r.colour);
}

template <class V>
void visitFields(const StreakTrail& r, V& v) {
    v.field(fieldKey("active"), r.active);
    v.field(fieldKey("x1"), r.x1);
    v.field(fieldKey("x2"), r.x2);
    v.field(fieldKey("y1"), r.y1);
    v.field(fieldKey("y2"), r.y2);
    v.field(fieldKey("alpha"), r.alpha);
    v.field(fieldKey("colour"), r.colour);
}

// The slot index is part of a field's place, so the same spark in slot 2 instead of slot 5 gives
// another digest: pools must agree slot by slot, not just in their contents.
template <class V>
void visitFields(const EffectPools& r, V& v) {
    v.records(fieldKey("sparks"), r.sparks);
    v.records(fieldKey("streaks"), r.streaks);
    v.records(fieldKey("streakTrails"), r.streakTrails);
    v.field(fieldKey("streakTimer"), r.streakTimer);
}

template <class V>
void visitFields(const BackgroundPanel& r, V& v) {
    v.field(fieldKey("x"), r.x);
    v.field(fieldKey("lightAlpha"), r.lightAlpha);
}

template <class V>
void visitFields(const BackgroundState& r, V& v) {
    v.records(fieldKey("panels"), r.panels);
}

// The same value that headerForRunStart stores as the seed. With it included, two games that look
// alike but would draw different numbers next do not pass as equal.
template <class V>
void visitFields(const RandomGenerator& r, V& v) {
    v.field(fieldKey("state"), r.state);
}

// The entry point: stateDigest calls this with the prefix at 0, and the keys here begin the path
// of everything below, as in save, keyMasks, jump. A new member of GameState needs a line here
// and, if its type is new, its own visitFields.
template <class V>
void visitFields(const GameState& r, V& v) {
    v.record(fieldKey("scene"), r.scene);
    v.record(fieldKey("curtain"), r.curtain);
    v.record(fieldKey("keys"), r.keys);
    v.record(fieldKey("save"), r.save);
    v.record(fieldKey("saveSession"), r.saveSession);
    v.record(fieldKey("clockFace"), r.clockFace);
    v.record(fieldKey("title"), r.title);
    v.record(fieldKey("level"), r.level);
    v.record(fieldKey("runner"), r.runner);
    v.record(fieldKey("run"), r.run);
    v.record(fieldKey("hint"), r.hint);
    v.record(fieldKey("effects"), r.effects);
    v.record(fieldKey("background"), r.background);
    v.record(fieldKey("random"), r.random);
}
