// Sound: WAV effects through SDL_mixer channels, MP3 music read from its file
// and decoded a little at a time in the audio callback. Every handle has
// three voices. Without an audio device the game goes on silently, and a
// sound still "plays" for as long as it lasts so that waiting for it works.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "platform/common/data_files.h"
#include "platform/common/mp3_stream.h"
#include "platform/common/sound_file.h"
#include "platform/common/unseen.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

constexpr int VoicesPerSound = 3;
// Each effect owns three mixer channels outright, 192 in all, so one effect never cuts off
// another.
constexpr int MaxEffects = 64;
constexpr int MaxMusic = 24;
constexpr int FirstSoundHandle = 1001;
constexpr int ChunkFrames = 1024;

// One voice of a music track. The audio callback reads it; the game thread
// changes it only under musicLock.
struct MusicVoice {
    Mp3Stream stream;
    int volume = 255;
    bool looping = false;
    bool playing = false;    // sounding in the callback
    bool requested = false;  // asked for this frame, starts with the others at the frame's end
    bool armed = false;      // starts at the next callback
};

// Stands in for a voice when there is no device: only the clock tells when it ends.
struct SilentVoice {
    bool playing = false;
    bool looping = false;
    int startedAt = 0;
};

struct Sound {
    std::string path;
    SoundKind kind = SoundKind::Invalid;
    int durationMs = 0;
    int volume = 255;
    Mix_Chunk* chunk = nullptr;  // effects
    int firstChannel = -1;       // effects: channels firstChannel .. +2
    // The voice to take over when all three are busy; it goes round 0, 1, 2, 0.
    int nextVoice = 0;
    int firstMusicVoice = -1;  // music: voices firstMusicVoice .. +2
    std::array<SilentVoice, VoicesPerSound> silent{};
};

// A deque, because push_back leaves the addresses of its elements valid, so a Sound pointer
// survives later loads.
std::deque<Sound> sounds;
bool deviceOpen = false;
int effectCount = 0;
int musicCount = 0;
std::array<MusicVoice, MaxMusic * VoicesPerSound> musicVoices;
SDL_mutex* musicLock = nullptr;
// Read by the mixing thread: while set, music makes silence and keeps its place.
std::atomic<bool> musicHeld{false};
// The player's volumes in percent; the music's is read by the mixing thread too.
int musicSetting = 100;
int effectsSetting = 100;
bool muted = false;
std::atomic<int> musicPercent{100};

// Muting leaves both settings as they are, so unmuting brings them back. The mixer counts to 128:
// an effects setting of 50 becomes 64. Without a device only the music's percentage is stored, and
// startAudio calls this again once one is open.
void applyVolumes() {
    musicPercent = muted ? 0 : musicSetting;
    if (deviceOpen) Mix_MasterVolume(muted ? 0 : effectsSetting * MIX_MAX_VOLUME / 100);
}
// Two samples, left and right, for each frame. One buffer serves all the voices because mixMusic
// mixes them one after another.
std::array<std::int16_t, ChunkFrames * 2> decodeBuffer;

// Handle 1001 is index 0. A number outside the loaded sounds gives null, which the callers must
// check.
Sound* soundFor(SoundId handle) {
    const int index = static_cast<int>(handle) - FirstSoundHandle;
    if (index < 0 || index >= static_cast<int>(sounds.size())) return nullptr;
    return &sounds[static_cast<std::size_t>(index)];
}

void mixSaturated(std::int16_t* out, const std::int16_t* in, int samples, int volume) {
    for (int i = 0; i < samples; ++i) {
        // Summed as int so that loud voices clip instead of wrapping round: 30000 plus 10000 at
        // full volume is 40000, stored as 32767.
        const int mixed = out[i] + in[i] * volume / 255;
        out[i] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
    }
}

// Adds frames of one voice to the output, rewinding at the end when it loops.
void mixVoice(MusicVoice& voice, std::int16_t* out, int frames) {
    int done = 0;
    while (done < frames && voice.playing) {
        const int wanted = std::min(frames - done, ChunkFrames);
        const int got = voice.stream.read(decodeBuffer.data(), wanted);
        // The output is stereo, hence done * 2. A voice at 255 with the music at 50 percent is
        // mixed at 127.
        mixSaturated(out + done * 2, decodeBuffer.data(), got * 2, voice.volume * musicPercent / 100);
        done += got;
        // A short read is taken as the end of the track. A looping voice rewinds and fills the
        // rest of this same buffer, which leaves no gap at the seam.
        if (got < wanted) {
            if (!voice.looping || !voice.stream.rewind()) voice.playing = false;
            if (got == 0 && done == 0 && voice.looping) break;  // an empty track must not spin
        }
    }
}

// Runs on the mixer's thread. The buffer is cleared first because the voices are added to what is
// in it.
void mixMusic(void*, Uint8* stream, int length) {
    std::fill(stream, stream + length, Uint8{0});
    // Leaves before any voice is touched, so tracks keep their place and armed ones wait until the
    // hold ends.
    if (musicHeld) return;
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // A frame is two 16-bit samples, 4 bytes: a length of 4096 is 1024 frames.
    const int frames = length / 4;
    SDL_LockMutex(musicLock);
    for (MusicVoice& voice : musicVoices) {
        if (voice.armed) {
            voice.armed = false;
            voice.playing = true;
        }
        if (voice.playing) mixVoice(voice, out, frames);
    }
    SDL_UnlockMutex(musicLock);
}

bool loadEffect(Sound& sound, const std::vector<std::uint8_t>& bytes) {
    if (effectCount >= MaxEffects) return false;
    // The mixer makes its own converted copy, so bytes may go away after this call; the 1 makes it
    // free the reader as well.
    sound.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (sound.chunk == nullptr) return false;
    // The second effect gets channels 3 to 5. The count grows only after a successful load, so a
    // bad file uses up no channels.
    sound.firstChannel = effectCount * VoicesPerSound;
    ++effectCount;
    return true;
}

// A decoder and its open file cost memory, so a voice opens its own only when
// it first plays; the file was proven decodable when it was inspected.
bool reserveMusicVoices(Sound& sound) {
    if (musicCount >= MaxMusic) return false;
    sound.firstMusicVoice = musicCount * VoicesPerSound;
    ++musicCount;
    return true;
}

void playEffect(Sound& sound, Play mode) {
    int channel = -1;
    for (int v = 0; v < VoicesPerSound && channel < 0; ++v) {
        if (Mix_Playing(sound.firstChannel + v) == 0) channel = sound.firstChannel + v;
    }
    if (channel < 0) {
        channel = sound.firstChannel + sound.nextVoice;  // all busy: the oldest play gives way
        sound.nextVoice = (sound.nextVoice + 1) % VoicesPerSound;
    }
    // The 127 rounds to the nearest step: 255 gives 128, and 1 gives 1 rather than silence.
    Mix_Volume(channel, (sound.volume * MIX_MAX_VOLUME + 127) / 255);
    Mix_PlayChannel(channel, sound.chunk, mode == Play::Loop ? -1 : 0);
}

// Only prepares a voice: it sounds after commitSoundStarts has armed it and the next callback has
// picked it up. The lock is held throughout, since the callback may be reading the same stream.
void playMusic(Sound& sound, Play mode) {
    SDL_LockMutex(musicLock);
    MusicVoice* chosen = nullptr;
    for (int v = 0; v < VoicesPerSound && chosen == nullptr; ++v) {
        MusicVoice& voice = musicVoices[sound.firstMusicVoice + v];
        // A voice that is waiting to start counts as busy, so two plays in one frame take two
        // voices.
        if (!voice.playing && !voice.requested && !voice.armed) chosen = &voice;
    }
    if (chosen == nullptr) {
        chosen = &musicVoices[sound.firstMusicVoice + sound.nextVoice];
        sound.nextVoice = (sound.nextVoice + 1) % VoicesPerSound;
    }
    chosen->playing = false;
    chosen->armed = false;
    // The first play opens the file; later plays only rewind it.
    const bool ready = chosen->stream.isOpen() ? chosen->stream.rewind() : chosen->stream.openFile(sound.path.c_str());
    if (!ready) {
        SDL_UnlockMutex(musicLock);
        return;
    }
    chosen->looping = mode == Play::Loop;
    chosen->volume = sound.volume;
    chosen->requested = true;
    SDL_UnlockMutex(musicLock);
}

bool silentPlaying(Sound& sound) {
    bool any = false;
    for (SilentVoice& voice : sound.silent) {
        // Voices are retired here, when someone asks. An 800 ms sound started at 1000 is over from
        // 1800 on; a looping one lasts until it is stopped or replaced.
        if (voice.playing && !voice.looping && nowMillis() - voice.startedAt >= sound.durationMs) voice.playing = false;
        any = any || voice.playing;
    }
    return any;
}

void playSilently(Sound& sound, Play mode) {
    // Called for its side effect: voices whose time is up become free before one is chosen.
    silentPlaying(sound);
    SilentVoice* chosen = &sound.silent[static_cast<std::size_t>(sound.nextVoice)];
    for (SilentVoice& voice : sound.silent) {
        if (!voice.playing) {
            chosen = &voice;
            break;
        }
    }
    // Moves on whenever the voice just taken was the next in turn. Three plays from fresh take 0,
    // 1 and 2 and bring it back to 0, so a fourth replaces the oldest.
    if (chosen == &sound.silent[static_cast<std::size_t>(sound.nextVoice)])
        sound.nextVoice = (sound.nextVoice + 1) % VoicesPerSound;
    *chosen = SilentVoice{true, mode == Play::Loop, nowMillis()};
}

}  // namespace

namespace sdlplatform {

// Has to run before sounds are loaded: loadSound gives a sound its channels or voices only while
// the device is open. A failure here is not reported; deviceOpen stays false and sounds play
// silently.
void startAudio() {
    deviceOpen = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // The 0 allows no change of format, so the mixer converts for the hardware and mixMusic can
    // count on 16-bit stereo at the decoder's rate.
    if (Mix_OpenAudioDevice(Mp3Stream::OutputRate, AUDIO_S16SYS, 2, ChunkFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The lock must exist before the hook is set, since the callback may run at once.
    musicLock = SDL_CreateMutex();
    Mix_AllocateChannels(MaxEffects * VoicesPerSound);
    Mix_HookMusic(mixMusic, nullptr);
    deviceOpen = true;
    applyVolumes();
}

void stopAudio() {
    musicHeld = false;
    if (deviceOpen) {
        // The callback is unhooked before the streams are closed and the lock is destroyed,
        // because it uses both.
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (Sound& sound : sounds) {
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
    }
    for (MusicVoice& voice : musicVoices) {
        voice.stream.close();
        voice.playing = voice.requested = voice.armed = voice.looping = false;
        voice.volume = 255;
    }
    // Handles given out so far become void, and the next load starts again at 1001. Volume
    // settings and the mute are kept for the next startAudio.
    sounds.clear();
    if (musicLock != nullptr) SDL_DestroyMutex(musicLock);
    musicLock = nullptr;
    deviceOpen = false;
    effectCount = 0;
    musicCount = 0;
}

bool audioDeviceOpen() { return deviceOpen; }

void toggleMute() {
    muted = !muted;
    applyVolumes();
}

void holdAudio(bool hold) {
    musicHeld = hold;
    if (!deviceOpen) return;
    if (hold) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

// Must be called at the end of each frame, or requested music never starts. All requests are armed
// under one lock, so tracks asked for in the same frame begin in the same callback.
void commitSoundStarts() {
    if (!deviceOpen) return;
    SDL_LockMutex(musicLock);
    for (MusicVoice& voice : musicVoices) {
        if (!voice.requested) continue;
        voice.requested = false;
        voice.armed = true;
    }
    SDL_UnlockMutex(musicLock);
}

}  // namespace sdlplatform

SoundId loadSound(const char* path) {
    if (path == nullptr) return SoundId::None;
    const std::string file = dataFilePath(path);
    std::vector<std::uint8_t> wavBytes;
    const SoundFileInfo info = inspectSoundFile(file.c_str(), &wavBytes);
    if (info.kind == SoundKind::Invalid) {
        sayCannotLoadSound(file.c_str());
        return SoundId::None;
    }
    Sound sound;
    sound.path = file;
    sound.kind = info.kind;
    sound.durationMs = info.durationMs;
    // Without a device nothing is decoded or reserved; the path, kind and duration are enough for
    // silent play.
    if (deviceOpen && !(sound.kind == SoundKind::Wav ? loadEffect(sound, wavBytes) : reserveMusicVoices(sound))) {
        sayCannotLoad("sound", file.c_str(), Mix_GetError());
        return SoundId::None;
    }
    sounds.push_back(std::move(sound));
    return SoundId{FirstSoundHandle + static_cast<int>(sounds.size()) - 1};
}

int playSound(SoundId handle, Play mode) {
    // Comes before the handle is looked up, so an unknown handle also gives 0 while playing
    // unseen, not -1.
    if (playingUnseen()) return 0;
    Sound* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    if (!deviceOpen) {
        playSilently(*sound, mode);
    } else if (sound->kind == SoundKind::Wav) {
        playEffect(*sound, mode);
    } else {
        playMusic(*sound, mode);
    }
    return 0;
}

bool isSoundPlaying(SoundId handle) {
    Sound* sound = soundFor(handle);
    if (sound == nullptr) return false;
    if (!deviceOpen) return silentPlaying(*sound);
    bool playing = false;
    if (sound->kind == SoundKind::Wav) {
        for (int v = 0; v < VoicesPerSound; ++v) playing = playing || Mix_Playing(sound->firstChannel + v) != 0;
        return playing;
    }
    SDL_LockMutex(musicLock);
    for (int v = 0; v < VoicesPerSound; ++v) {
        const MusicVoice& voice = musicVoices[sound->firstMusicVoice + v];
        // Music that is requested or armed already counts as playing, so a caller that waits for
        // it does not give up before its first callback.
        playing = playing || voice.playing || voice.requested || voice.armed;
    }
    SDL_UnlockMutex(musicLock);
    return playing;
}

int stopSound(SoundId handle) {
    if (playingUnseen()) return 0;
    Sound* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    for (SilentVoice& voice : sound->silent) voice.playing = false;
    if (!deviceOpen) return 0;
    if (sound->kind == SoundKind::Wav) {
        for (int v = 0; v < VoicesPerSound; ++v) Mix_HaltChannel(sound->firstChannel + v);
        return 0;
    }
    SDL_LockMutex(musicLock);
    for (int v = 0; v < VoicesPerSound; ++v) {
        MusicVoice& voice = musicVoices[sound->firstMusicVoice + v];
        // Clearing requested and armed too cancels a start that has not sounded yet. The stream
        // stays open for the next play.
        voice.playing = voice.requested = voice.armed = false;
    }
    SDL_UnlockMutex(musicLock);
    return 0;
}

void setVolumes(int music, int effects) {
    musicSetting = std::clamp(music, 0, 100);
    effectsSetting = std::clamp(effects, 0, 100);
    applyVolumes();
}

// Changes voices already sounding as well as later plays; values outside 0 to 255 are clamped, so
// 300 becomes 255.
int setSoundVolume(int volume, SoundId handle) {
    if (playingUnseen()) return 0;
    Sound* sound = soundFor(handle);
    if (sound == nullptr) return -1;
    sound->volume = std::clamp(volume, 0, 255);
    if (!deviceOpen) return 0;
    if (sound->kind == SoundKind::Wav) {
        for (int v = 0; v < VoicesPerSound; ++v)
            Mix_Volume(sound->firstChannel + v, (sound->volume * MIX_MAX_VOLUME + 127) / 255);
        return 0;
    }
    // The callback reads the volume while it mixes, so the three voices change together between
    // two callbacks.
    SDL_LockMutex(musicLock);
    for (int v = 0; v < VoicesPerSound; ++v) musicVoices[sound->firstMusicVoice + v].volume = sound->volume;
    SDL_UnlockMutex(musicLock);
    return 0;
}
