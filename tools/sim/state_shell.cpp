/*
 * Writes the state that outlives a single run: the scene, the curtain, the held keys and the saved
 * settings and records. The scene and curtain fields go straight into the line's outer object, so
 * their keys must differ from those of the other sections.
 */
#include "game/input.h"
#include "game/scene.h"
#include "records/save_file.h"
#include "state_sections.h"

void writeSceneState(JsonLine& line) {
    // Scenes are written as their enum numbers, so reordering the enumerators changes the output.
    line.field("sceneCurrent", static_cast<int>(scene.current));
    line.field("sceneNext", static_cast<int>(scene.next));
    line.field("darkMode", scene.dark);
}

void writeCurtainState(JsonLine& line) {
    line.field("curtainPos", curtain.pos);
    line.field("curtainAlpha", curtain.alpha);
    line.field("curtainOpening", curtain.opening);
}

// Only the keys that are held, by DirectInput code: 256 zeros per line would drown the rest.
void writeKeyState(JsonLine& line) {
    line.beginObject("keyHeldFrames");
    for (int k = 0; k < 256; ++k) {
        // A key with code 45 held for 3 frames is written as "45" with the value 3.
        if (keys.heldFrames[k] != 0) line.field(std::to_string(k).c_str(), keys.heldFrames[k]);
    }
    line.endObject();
}

void writeSaveDataState(JsonLine& line) {
    const KeyMasks& masks = saveData.keyMasks;
    line.beginObject("saveData");
    line.beginObject("keyMasks");
    line.field("jump", masks.jump);
    line.field("light", masks.light);
    line.field("button3", masks.button3);
    line.field("button4", masks.button4);
    line.field("up", masks.up);
    line.field("down", masks.down);
    line.field("left", masks.left);
    line.field("right", masks.right);
    line.field("button9", masks.button9);
    line.field("button10", masks.button10);
    line.endObject();
    line.beginArray("bestTimes");
    // Array elements have no key, hence the null name.
    for (int time : saveData.bestTimes) line.field(nullptr, time);
    line.endArray();
    line.beginArray("bestRange");
    for (float range : saveData.bestRange) line.field(nullptr, range);
    line.endArray();
    line.endObject();
}
