/*
 * Turns the calls the headless platform logged into two arrays of the state line. Both writers
 * walk the same log in call order and leave it untouched, so they must run after a frame and
 * before the next one clears it.
 */
#include "platform/headless.h"
#include "state_sections.h"

void writeTextsState(JsonLine& line) {
    line.beginArray("texts");
    for (const headless::LogEntry& entry : headless::log()) {
        if (entry.call == headless::Call::DrawText) line.field(nullptr, entry.text);
    }
    line.endArray();
}

void writeSoundsState(JsonLine& line) {
    line.beginArray("sounds");
    for (const headless::LogEntry& entry : headless::log()) {
        const char* call = entry.call == headless::Call::PlaySound        ? "play"
                           : entry.call == headless::Call::StopSound      ? "stop"
                           : entry.call == headless::Call::SetSoundVolume ? "volume"
                                                                          : nullptr;
        if (call == nullptr) continue;
        line.beginObject();
        line.field("call", call);
        line.field("file", headless::assetPath(entry.sound));
        // The log's field a holds the mode of a play but the volume of a volume change, so its key
        // depends on the call.
        if (entry.call == headless::Call::PlaySound) line.field("mode", entry.a);
        if (entry.call == headless::Call::SetSoundVolume) line.field("volume", entry.a);
        line.endObject();
    }
    line.endArray();
}
