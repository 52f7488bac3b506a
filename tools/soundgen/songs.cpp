/*
 * Builds the game's four songs as note events for the sequencer to render. A builder fills a fresh
 * Song with its tempo, length and channel settings, then walks the bars with a Composer that
 * writes patterns into the base or light layer of that same Song. The bar number steers it all:
 * its remainder picks the chord and the phrase string, while bar / 8 gives the section that
 * decides which parts play. Chords, phrases and sections stay aligned because the song lengths are
 * multiples of eight bars. The builders share no mutable state and return the Song by value.
 */
#include "songs.h"

namespace soundgen {

namespace {

using I = Instrument;
constexpr Layer kBase = Layer::Base;
constexpr Layer kLight = Layer::Light;

// Replaces the whole Channel, so a second call for an instrument keeps nothing from the first. An
// instrument that a song plays without a call here would sound at the default gain of 0.5,
// centred, with no delay or reverb.
void setChannel(Song& song, Instrument instrument, double gain, double pan, double delaySend, double reverbSend) {
    song.channel(instrument) = Channel{gain, pan, delaySend, reverbSend};
}

// Eight-bar phrases, one string per bar.
using Phrase = const char* [8];

// Indexed by bar % 8 while the chords repeat every four bars, so strings 0 and 4 both sound over
// the first chord. A phrase needs all eight strings: with fewer, the array still compiles and the
// missing entries are null pointers.
constexpr Phrase kFastlaneLeadA = {
    "E5 - - E5 - - D5 - C5 - - - A4 - C5 -", "D5 - - C5 - - A4 - C5 - - - - - . .",
    "E5 - - G5 - - E5 - D5 - - - C5 - D5 -", "D5 - - - B4 - - - G4 - - - . . . .",
    "E5 - - E5 - - D5 - C5 - - - A4 - C5 -", "F5 - - E5 - - C5 - A4 - - - C5 - D5 -",
    "E5 - - - G5 - - - A5 - - - G5 - E5 -",  "D5 - - - - - B4 - D5 - - - - - . .",
};
// The last string holds B5 for twelve steps and then rests for four. The sections that follow this
// phrase, the breakdown and the restart of the loop, both open without a lead.
constexpr Phrase kFastlaneLeadB = {
    "A5 - - - G5 - E5 - - - C5 - D5 - E5 -", "F5 - - - E5 - C5 - - - A4 - C5 - D5 -",
    "E5 - - - G5 - C6 - - - B5 - G5 - E5 -", "G5 - - - - - - - D5 - - - B4 - D5 -",
    "A5 - - - G5 - E5 - - - C5 - D5 - E5 -", "F5 - - - A5 - C6 - - - A5 - F5 - A5 -",
    "G5 - - - E5 - G5 - - - C6 - B5 - G5 -", "B5 - - - - - - - - - - - . . . .",
};

}  // namespace

// Six sections of eight bars: an intro without lead, phrase A, phrase B, a breakdown, then A and B
// again. At 150 bpm a step is exactly 4410 samples, so the 768 steps loop after 76.8 seconds. The
// section numbers and the test for bar 31 are fixed, so a new bar count moves the ending but not
// the breakdown.
Song fastlaneSong() {
    Song s;
    s.name = "Fastlane";
    s.bpm = 150;
    s.bars = 48;
    s.delayFeedback = 0.33;
    setChannel(s, I::Kick, 0.70, 0.0, 0.0, 0.02);
    setChannel(s, I::OpenHat, 0.45, 0.25, 0.0, 0.05);
    setChannel(s, I::ClosedHat, 0.30, -0.35, 0.0, 0.03);
    setChannel(s, I::Clap, 0.45, 0.05, 0.0, 0.35);
    setChannel(s, I::Snare, 0.40, 0.0, 0.0, 0.25);
    setChannel(s, I::Bass, 0.38, 0.0, 0.0, 0.0);
    setChannel(s, I::Pad, 0.16, 0.0, 0.0, 0.5);
    setChannel(s, I::Lead, 0.30, 0.05, 0.28, 0.25);
    setChannel(s, I::Arp, 0.16, -0.3, 0.35, 0.2);
    // Roots 57, 53, 60 and 55 are A, F, C and G, one chord a bar. The loop ends on G, which leads
    // back to the A minor of bar 0.
    const Chord progression[4] = {minorChord(57), majorChord(53), majorChord(60), majorChord(55)};
    Composer c(s);
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& chord = progression[bar % 4];
        int section = bar / 8;
        bool breakdown = section == 3;
        // True for bars 24 to 27, the first half of the breakdown. Bar 28 has remainder 4, so the
        // full drums return there while breakdown is still true.
        bool quietHalf = breakdown && bar % 8 < 4;
        bool lastBar = bar == s.bars - 1;
        // Base layer: four on the floor, off-beat hats, pulsing bass, pads.
        c.drums(I::Kick, kBase, bar,
                quietHalf ? "x..............."
                : lastBar ? "x...x...x...x.x."
                          : "x...x...x...x...");
        c.drums(I::OpenHat, kBase, bar, quietHalf ? "........x......." : "..x...x...x...x.");
        c.bassLine(I::Bass, kBase, bar, chord, quietHalf ? "r-------r-----5-" : "r-r-o-r-r-r-o-5-");
        // Held for a single bar because the chord changes with the next one; a longer hold would
        // overlap the new chord.
        c.hold(I::Pad, kBase, bar, 1, chord, 0, 0.9);
        // Light layer: sixteenth arpeggio, busier hats, claps, the lead.
        c.arpeggio(I::Arp, kLight, bar, chord, "0124321201245432", 1, quietHalf ? 0.7 : 1.0);
        if (!quietHalf) c.drums(I::ClosedHat, kLight, bar, "xoxoxoxoxoxoxoxo");
        // Bar 31 closes the breakdown, and its snare roll takes the place of the clap. This test
        // must come before the !quietHalf branch, which would also match bar 31 and play the
        // ordinary clap.
        if (bar == 31) {
            c.drums(I::Snare, kLight, bar, "x.x.x.x.xxxxXXXX", 0.8);
        } else if (lastBar) {
            c.drums(I::Clap, kLight, bar, "....x.......x.x.");
            c.drums(I::Snare, kLight, bar, "............o.xX", 0.8);
        } else if (!quietHalf) {
            c.drums(I::Clap, kLight, bar, "....x.......x...");
        }
        if (section == 1 || section == 4) c.melody(I::Lead, kLight, bar, kFastlaneLeadA[bar % 8]);
        if (section == 2 || section == 5) c.melody(I::Lead, kLight, bar, kFastlaneLeadB[bar % 8]);
        // Bars 28 to 31 play strings 4 to 7 of phrase A, softer and twelve semitones up, so the
        // opening E5 (76) sounds as E6 (88). The full phrase then returns at its written pitch in
        // bar 32.
        if (breakdown && !quietHalf) c.melody(I::Lead, kLight, bar, kFastlaneLeadA[bar % 8], 0.7, 12);
    }
    return s;
}

namespace {
// Strings 3 and 7 fall on the A major bar of the progression, which is why they use C# where the D
// minor scale has C.
constexpr Phrase kTimeLeadA = {
    "D5 - . D5 F5 - . A5 - - G5 - F5 - E5 -",  "F5 - . F5 D5 - . Bb4 - - C5 - D5 - F5 -",
    "E5 - . E5 G5 - . C6 - - Bb5 - A5 - G5 -", "A5 - - - E5 - - - C#5 - - - E5 - - -",
    "D5 - . D5 F5 - . A5 - - G5 - F5 - E5 -",  "F5 - . F5 Bb5 - . D6 - - C6 - Bb5 - A5 -",
    "G5 - . G5 C6 - . E6 - - D6 - C6 - Bb5 -", "A5 - - - - - - - C#6 - - - E6 - - -",
};
constexpr Phrase kTimeLeadB = {
    "A5 - A5 - G5 - F5 - E5 - F5 - D5 - - -",  "D5 - D5 - F5 - Bb5 - A5 - G5 - F5 - - -",
    "E5 - E5 - G5 - C6 - Bb5 - A5 - G5 - - -", "C#5 - E5 - A5 - C#6 - E6 - - - - - . .",
    "F6 - - - E6 - D6 - A5 - - - D6 - F6 -",   "F6 - - - D6 - Bb5 - F5 - - - Bb5 - D6 -",
    "E6 - - - C6 - G5 - E5 - G5 - C6 - E6 -",  "C#6 - - - - - - - A5 - - - E5 - - -",
};
}  // namespace

// Follows the same six-section plan, but the breakdown has no lead at all. At 160 bpm a step is
// 4134.375 samples, not a whole number, so positions must come from stepStart rather than from
// adding up a rounded step; the full loop is 72 seconds.
Song timeSong() {
    Song s;
    s.name = "Time";
    s.bpm = 160;
    s.bars = 48;
    s.delaySteps = 3;
    s.delayFeedback = 0.3;
    setChannel(s, I::Kick, 0.70, 0.0, 0.0, 0.02);
    setChannel(s, I::Snare, 0.50, 0.05, 0.0, 0.3);
    setChannel(s, I::ClosedHat, 0.30, 0.35, 0.0, 0.02);
    setChannel(s, I::Ride, 0.30, -0.35, 0.0, 0.1);
    setChannel(s, I::Bass, 0.36, 0.0, 0.0, 0.0);
    setChannel(s, I::StringPad, 0.14, 0.0, 0.0, 0.45);
    setChannel(s, I::Lead, 0.30, 0.0, 0.25, 0.22);
    setChannel(s, I::Arp, 0.16, 0.3, 0.3, 0.2);
    const Chord progression[4] = {minorChord(62), majorChord(58), majorChord(60), majorChord(57)};
    Composer c(s);
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& chord = progression[bar % 4];
        int section = bar / 8;
        bool breakdown = section == 3;
        bool quietHalf = breakdown && bar % 8 < 4;
        bool lastBar = bar == s.bars - 1;
        // Base layer: kick and snare, the ticking hat, the ostinato, strings.
        if (!quietHalf) c.drums(I::Kick, kBase, bar, lastBar ? "x.....x...x.x.x." : "x.....x...x.....");
        // In the quiet half the kick is silent and one snare hit on step 12 marks the bar. The
        // last bar adds hits on steps 14 and 15 to push into the loop's start.
        c.drums(I::Snare, kBase, bar,
                lastBar     ? "....x.......x.xx"
                : quietHalf ? "............x..."
                            : "....x.......x...",
                0.9);
        c.drums(I::ClosedHat, kBase, bar, "x.o.x.o.x.o.x.o.");
        c.bassLine(I::Bass, kBase, bar, chord, quietHalf ? "r.r.r.r.r.r.r.o." : "rrorrrorrrorrro5");
        c.hold(I::StringPad, kBase, bar, 1, chord, 0, 0.9);
        // Light layer: rising arpeggios, the ride, the urgent lead.
        c.arpeggio(I::Arp, kLight, bar, chord, "0123123423453456", 0, quietHalf ? 0.75 : 1.0);
        c.drums(I::Ride, kLight, bar, quietHalf ? "x.......x......." : "X.x.x.x.X.x.x.x.");
        // This roll is added to the light layer while the base snare keeps its usual pattern, so
        // in bar 31 both layers have a snare on steps 4 and 12.
        if (bar == 31) c.drums(I::Snare, kLight, bar, "o.o.x.x.xxxxXXXX", 0.7);
        if (section == 1 || section == 4) c.melody(I::Lead, kLight, bar, kTimeLeadA[bar % 8]);
        if (section == 2 || section == 5) c.melody(I::Lead, kLight, bar, kTimeLeadB[bar % 8]);
    }
    return s;
}

namespace {
constexpr Phrase kDarkLeadA = {
    "B4 - - - - - - - E5 - - - G5 - - -",  "F5 - - - - - - - E5 - - - C5 - - -", "B4 - - - - - - - G4 - - - B4 - E5 -",
    "D5 - - - - - - - - - - - A4 - - -",   "B4 - - - - - - - E5 - - - G5 - - -", "A5 - - - - - - - G5 - - - F5 - - -",
    "G5 - - - D5 - - - B4 - - - D5 - - -", "F5 - - - - - - - E5 - - - - - - -",
};
constexpr Phrase kDarkLeadB = {
    "E6 - - - - - - - D6 - - - B5 - - -", "C6 - - - - - - - A5 - - - F5 - - -", "G5 - - - B5 - - - E6 - - - - - - -",
    "F6 - - - - - - - E6 - - - D6 - - -", "E6 - - - - - - - D6 - - - B5 - - -", "C6 - - - - - - - A5 - - - C6 - - -",
    "D6 - - - - - - - B5 - - - G5 - - -", "A5 - - - - - - - F5 - - - E5 - - -",
};
// One note a bar, on step 0, 12, 0 or 8 in turn, with no holds. The long tail comes from the bell
// channel's high delay and reverb sends.
constexpr Phrase kDarkBell = {
    "E5 . . . . . . . . . . . . . . .", ". . . . . . . . . . . . B5 . . .", "G5 . . . . . . . . . . . . . . .",
    ". . . . . . . . F5 . . . . . . .", "E5 . . . . . . . . . . . . . . .", ". . . . . . . . . . . . C6 . . .",
    "B5 . . . . . . . . . . . . . . .", ". . . . . . . . F5 . . . . . . .",
};
}  // namespace

// Four sections: no lead, phrase A, phrase B, then A again. There is no breakdown; the bell and
// the drums run through all 32 bars.
Song darkSong() {
    Song s;
    s.name = "Dark";
    s.bpm = 104;
    s.bars = 32;
    s.delaySteps = 3;
    s.delayFeedback = 0.45;
    s.reverbRoom = 0.86;
    setChannel(s, I::Kick, 0.70, 0.0, 0.0, 0.05);
    setChannel(s, I::Clap, 0.35, 0.1, 0.0, 0.6);
    setChannel(s, I::SubBass, 0.42, 0.0, 0.0, 0.0);
    setChannel(s, I::Pad, 0.17, 0.0, 0.0, 0.6);
    setChannel(s, I::Bell, 0.14, -0.4, 0.45, 0.9);
    setChannel(s, I::Glass, 0.30, 0.1, 0.3, 0.5);
    setChannel(s, I::TremoloArp, 0.18, -0.3, 0.25, 0.4);
    setChannel(s, I::Shaker, 0.35, 0.4, 0.0, 0.15);
    const Chord em = minorChord(52), f = majorChord(53), g = majorChord(55), dm = minorChord(50);
    // Eight entries because the halves differ: the fourth bar is D minor and the eighth is F. The
    // lead and bell tables use the same bar % 8 index, so reordering chords here means changing
    // those strings too.
    const Chord progression[8] = {em, f, em, dm, em, f, g, f};
    Composer c(s);
    for (int bar = 0; bar < s.bars; ++bar) {
        const Chord& chord = progression[bar % 8];
        int section = bar / 8;
        bool lastBar = bar == s.bars - 1;
        // Base layer: slow kick, a far clap, sub bass, dark pad, a distant bell.
        c.drums(I::Kick, kBase, bar, lastBar ? "x.........x...x." : "x.........x.....");
        c.drums(I::Clap, kBase, bar, "........x.......", 0.8);
        // Even bars hold the root for twelve steps and strike it again on step 12. Odd bars strike
        // it on steps 0 and 8 and move to the fifth on step 12.
        c.bassLine(I::SubBass, kBase, bar, chord, bar % 2 ? "r-------r---5---" : "r-----------r---");
        c.hold(I::Pad, kBase, bar, 1, chord, 0, 0.9);
        c.melody(I::Bell, kBase, bar, kDarkBell[bar % 8]);
        // Light layer: shaker, tremolo arpeggio, the glassy lead.
        c.drums(I::Shaker, kLight, bar, lastBar ? "o.x.o.x.o.x.xxxx" : "o.x.o.x.o.x.o.xo");
        c.arpeggio(I::TremoloArp, kLight, bar, chord, "0-1-2-1-3-2-1-2-", 1);
        if (section == 1 || section == 3) c.melody(I::Glass, kLight, bar, kDarkLeadA[bar % 8]);
        if (section == 2) c.melody(I::Glass, kLight, bar, kDarkLeadB[bar % 8]);
    }
    return s;
}

namespace {
constexpr Phrase kTitleBellA = {
    "E5 - - - G5 - - - C6 - - - B5 - G5 -", "A5 - - - - - - - E5 - - - - - - -",
    "F5 - - - A5 - - - C6 - - - A5 - F5 -", "G5 - - - - - - - D5 - - - - - - -",
    "E5 - - - G5 - - - C6 - - - D6 - E6 -", "C6 - - - - - - - A5 - - - - - - -",
    "A5 - - - G5 - - - F5 - - - E5 - - -",  "D5 - - - - - - - - - - - . . . .",
};
// Strings 1 and 5 outline D major with its F#, matching the lydian chord. This phrase plays in
// section 2 alone, where that chord replaces A minor; over the plain progression the F# would
// clash.
constexpr Phrase kTitleBellB = {
    "G5 - - - - - E5 - G5 - - - C6 - - -",   "F#5 - - - - - A5 - D6 - - - A5 - - -",
    "A5 - - - C6 - - - F6 - - - E6 - C6 -",  "D6 - - - - - - - B5 - - - G5 - - -",
    "E6 - - - D6 - C6 - G5 - - - E5 - G5 -", "F#5 - - - A5 - - - D6 - - - F#6 - - -",
    "E6 - - - C6 - - - A5 - - - F5 - - -",   "G5 - - - - - - - D5 - - - B4 - - -",
};
}  // namespace

Song titleSong() {
    Song s;
    s.name = "TitleSong";
    s.bpm = 112;
    s.bars = 32;
    s.delaySteps = 3;
    s.delayFeedback = 0.4;
    s.reverbRoom = 0.85;
    setChannel(s, I::SoftKick, 0.65, 0.0, 0.0, 0.05);
    setChannel(s, I::Shaker, 0.25, 0.35, 0.0, 0.15);
    setChannel(s, I::Bass, 0.34, 0.0, 0.0, 0.02);
    setChannel(s, I::Pad, 0.15, 0.0, 0.0, 0.55);
    setChannel(s, I::Arp, 0.13, -0.3, 0.4, 0.3);
    setChannel(s, I::Bell, 0.20, 0.15, 0.3, 0.45);
    const Chord c4 = majorChord(60), am = minorChord(57), f = majorChord(53), g = majorChord(55);
    // D major over MIDI note 36, a C, so the bass stays on C while the upper tones bring in the
    // F#.
    const Chord lydian = slashChord(majorChord(62), 36);
    const Chord plain[4] = {c4, am, f, g};
    const Chord bright[4] = {c4, lydian, f, g};
    Composer c(s);
    for (int bar = 0; bar < s.bars; ++bar) {
        int section = bar / 8;
        const Chord& chord = section == 2 ? bright[bar % 4] : plain[bar % 4];
        c.hold(I::Pad, kBase, bar, 1, chord, 0, 0.9);
        c.bassLine(I::Bass, kBase, bar, chord, "r-----r-r-----5-", 0.9);
        c.arpeggio(I::Arp, kLight, bar, chord, "0-1-2-4-3-2-1-2-", 1, section == 0 ? 0.8 : 1.0);
        // Section 0 has no drums, just pad, bass and a softer arpeggio, so the beat enters at bar
        // 8 together with the bell melody.
        if (section > 0) {
            c.drums(I::SoftKick, kBase, bar, bar == s.bars - 1 ? "x.......x...x.x." : "x.......x.....x.");
            c.drums(I::Shaker, kLight, bar, "o.x.o.x.o.x.o.x.");
        }
        if (section == 1) c.melody(I::Bell, kLight, bar, kTitleBellA[bar % 8]);
        if (section == 2) c.melody(I::Bell, kLight, bar, kTitleBellB[bar % 8]);
        // The velocity is the default, spelled out to reach the transpose argument, which lifts
        // the returning phrase A by an octave.
        if (section == 3) c.melody(I::Bell, kLight, bar, kTitleBellA[bar % 8], 1.0, 12);
    }
    return s;
}

}  // namespace soundgen
