#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine.h"

namespace castra::sdl {

namespace {
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
} // namespace

bool MixerAudio::tryOpen(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    int r = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (r != 0) return false;
    // Nobody hears the silent driver: short buffers let it close at once.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, driver ? 256 : 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioInit_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    return true;
}

MixerAudio::MixerAudio(bool silentDriver, LogSink log) : log_(std::move(log)) {
    Mix_Init(MIX_INIT_OGG);
    std::string why;
    if (!silentDriver) {
        open_ = tryOpen(nullptr);
        if (!open_) why = SDL_GetError();
    }
    if (!open_) {
        open_ = tryOpen("dummy");
        if (!silentDriver && log_) {
            log_(open_ ? "No sound device (" + why + "): the game runs silent"
                       : "No sound device (" + why + "), and SDL_mixer does not open (" +
                             std::string(SDL_GetError()) + "): the game runs silent");
        } else if (!open_ && log_) {
            log_("SDL_mixer does not open (" + std::string(SDL_GetError()) + "): the game runs silent");
        }
    }
    if (open_) {
        Mix_AllocateChannels(kChannels);
        // Channels below kSourceChannels are never picked for a one-shot.
        Mix_ReserveChannels(kSourceChannels);
        channels_.resize(kChannels);
        for (int c = 0; c < kChannels; ++c)
            Mix_Volume(c, MIX_MAX_VOLUME);
    }
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Mix_Quit();
}

Mix_Chunk* MixerAudio::chunk(AudioSource& s, const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Engine& engine = s.engine();
    std::string wav = engine.contentPath("audio/" + clip + ".wav");
    std::string ogg = engine.contentPath("audio/" + clip + ".ogg");
    std::string path = fileExists(wav) ? wav : fileExists(ogg) ? ogg : "";
    Mix_Chunk* c = nullptr;
    if (path.empty()) {
        engine.log().line("Sound \"" + clip + "\" not found: " + wav + " (nor .ogg)");
    } else {
        c = Mix_LoadWAV(path.c_str());
        if (!c) engine.log().line("Sound " + path + " cannot be read: " + Mix_GetError());
    }
    chunks_[clip] = c;
    return c;
}

int MixerAudio::channelFor(const AudioSource& s) {
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) return it->second;
    int pick = -1;
    for (int c = 0; c < kSourceChannels && pick < 0; ++c)
        if (!channels_[static_cast<size_t>(c)].owner) pick = c;
    // All taken: a source whose clip has ended gives its channel up.
    for (int c = 0; c < kSourceChannels && pick < 0; ++c)
        if (!Mix_Playing(c)) {
            sourceChannel_.erase(channels_[static_cast<size_t>(c)].owner);
            pick = c;
        }
    if (pick < 0) {
        if (!warnedFull_)
            s.engine().log().line("More than " + std::to_string(kSourceChannels) +
                                  " sound sources play at once; \"" + s.clip + "\" is not played");
        warnedFull_ = true;
        return -1;
    }
    channels_[static_cast<size_t>(pick)] = Channel{&s, s.volume, s.ignoreListenerVolume, ""};
    sourceChannel_[&s] = pick;
    return pick;
}

void MixerAudio::applyVolume(int channel) {
    const Channel& c = channels_[static_cast<size_t>(channel)];
    float v = std::clamp(c.volume, 0.0f, 1.0f) * (c.ignoreListener ? 1.0f : listener_);
    if (!std::isfinite(v)) v = 0;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerAudio::play(AudioSource& s) {
    if (!open_) {
        silentPlaying_.insert(&s);
        silentPaused_.erase(&s);
        return;
    }
    listener_ = s.engine().listenerVolume();
    Mix_Chunk* c = chunk(s, s.clip);
    if (!c) return;
    int ch = channelFor(s);
    if (ch < 0) return;
    Channel& info = channels_[static_cast<size_t>(ch)];
    info.volume = s.volume;
    info.ignoreListener = s.ignoreListenerVolume;
    applyVolume(ch);
    if (Mix_Playing(ch) && Mix_Paused(ch) && info.clip == s.clip) {
        Mix_Resume(ch); // a paused source goes on where it stopped
        return;
    }
    Mix_HaltChannel(ch);
    info.clip = s.clip;
    Mix_PlayChannel(ch, c, s.loop ? -1 : 0);
}

void MixerAudio::playOneShot(AudioSource& s, const std::string& clip) {
    if (!open_) return;
    listener_ = s.engine().listenerVolume();
    Mix_Chunk* c = chunk(s, clip);
    if (!c) return;
    int ch = -1;
    for (int k = kSourceChannels; k < kChannels && ch < 0; ++k)
        if (!Mix_Playing(k)) ch = k;
    if (ch < 0) return; // every effect channel busy: this one is not heard
    // The volume is set before the sound starts, so it never starts loud.
    channels_[static_cast<size_t>(ch)] = Channel{&s, s.volume, s.ignoreListenerVolume, clip};
    applyVolume(ch);
    Mix_PlayChannel(ch, c, 0);
}

void MixerAudio::pause(AudioSource& s) {
    if (!open_) {
        if (silentPlaying_.count(&s)) silentPaused_.insert(&s);
        return;
    }
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) Mix_Pause(it->second);
}

void MixerAudio::stop(AudioSource& s) {
    silentPlaying_.erase(&s);
    silentPaused_.erase(&s);
    if (!open_) return;
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) {
        Mix_HaltChannel(it->second);
        channels_[static_cast<size_t>(it->second)] = Channel{};
        sourceChannel_.erase(it);
    }
}

void MixerAudio::volumeChanged(AudioSource& s) {
    if (!open_) return;
    for (int c = 0; c < kChannels; ++c) {
        Channel& info = channels_[static_cast<size_t>(c)];
        if (info.owner != &s) continue;
        info.volume = s.volume;
        info.ignoreListener = s.ignoreListenerVolume;
        applyVolume(c);
    }
}

void MixerAudio::listenerVolumeChanged(float volume) {
    listener_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!open_) return;
    for (int c = 0; c < kChannels; ++c)
        applyVolume(c);
}

bool MixerAudio::isPlaying(const AudioSource& s) const {
    if (!open_) return silentPlaying_.count(&s) && !silentPaused_.count(&s);
    auto it = sourceChannel_.find(&s);
    return it != sourceChannel_.end() && Mix_Playing(it->second) && !Mix_Paused(it->second);
}

void MixerAudio::forget(AudioSource& s) {
    stop(s);
    // Its effects play to their end.
    for (Channel& c : channels_)
        if (c.owner == &s) c.owner = nullptr;
}

int MixerAudio::channelVolume(const AudioSource& s) const {
    auto it = sourceChannel_.find(&s);
    return it == sourceChannel_.end() ? -1 : Mix_Volume(it->second, -1);
}

int MixerAudio::oneShotsPlaying() const {
    if (!open_) return 0;
    int n = 0;
    for (int c = kSourceChannels; c < kChannels; ++c)
        n += Mix_Playing(c) ? 1 : 0;
    return n;
}

} // namespace castra::sdl
