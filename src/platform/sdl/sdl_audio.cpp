/*
 * Plays sources and one-shot effects through SDL_mixer, with a loop player tried first for looping
 * clips. play() takes the listener's volume from the engine, offers the source to playLoop(), and
 * otherwise loads the clip, finds a channel, sets its volume and starts it. A playing source is
 * known by its address, in loops_ or in sourceChannel_, so forget() must run before a source is
 * destroyed. channels_ is sized only once a device has opened, so code that indexes it has to
 * check open_ first. update() takes loops that failed on the player and sends them through play()
 * again.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace castra::sdl {

namespace {
// With the error code, a path that cannot be examined counts as absent instead of throwing; a
// directory does not count either.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

#ifdef __EMSCRIPTEN__
// The page's looping player (web/pre.js, Module.castraLoops): WebAudio decodes the file once
// and loops it on a context of its own, which rests while nothing of it plays.
EM_JS(int, pageLoopStart, (const char* path, double volume), {
    return Module.castraLoops ? Module.castraLoops.start(UTF8ToString(path), volume) : -1;
});
EM_JS(void, pageLoopVolume, (int handle, double volume), {
    if (Module.castraLoops) Module.castraLoops.volume(handle, volume);
});
EM_JS(void, pageLoopPause, (int handle), {
    if (Module.castraLoops) Module.castraLoops.pause(handle);
});
EM_JS(void, pageLoopResume, (int handle), {
    if (Module.castraLoops) Module.castraLoops.resume(handle);
});
EM_JS(void, pageLoopStop, (int handle), {
    if (Module.castraLoops) Module.castraLoops.stop(handle);
});
EM_JS(int, pageLoopFailed, (int handle), {
    return Module.castraLoops && Module.castraLoops.failed(handle) ? 1 : 0;
});

// Passes each call on to the page. Without a player on the page, start() gives -1, which sends the
// clip to the mixer.
class PageLoops : public LoopPlayer {
  public:
    int start(const std::string& path, float volume) override { return pageLoopStart(path.c_str(), volume); }
    void setVolume(int handle, float volume) override { pageLoopVolume(handle, volume); }
    void pause(int handle) override { pageLoopPause(handle); }
    void resume(int handle) override { pageLoopResume(handle); }
    void stop(int handle) override { pageLoopStop(handle); }
    bool failed(int handle) const override { return pageLoopFailed(handle) != 0; }
};
#endif
} // namespace

// Null leaves the choice of driver to SDL. A named driver is forced by a hint that is reset
// straight after the init, so it does not affect later ones. On failure the subsystem is given
// back, so another attempt can follow.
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
        // Read now, because the second attempt below may overwrite SDL's error text.
        if (!open_) why = SDL_GetError();
    }
    // Reached when silence was asked for and also when the real device failed; only the second
    // case is logged if the dummy driver then opens.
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
        // One record per mixer channel, with the same index: 0 to 15 for sources, 16 to 47 for
        // one-shots.
        channels_.resize(kChannels);
        for (int c = 0; c < kChannels; ++c)
            Mix_Volume(c, MIX_MAX_VOLUME);
    }
#ifdef __EMSCRIPTEN__
    // This also holds when the dummy driver had to stand in, since the page plays loops without
    // SDL's device.
    if (open_ && !silentDriver) loopPlayer_ = std::make_unique<PageLoops>();
#endif
}

// Order matters: loops stop while their player exists, channels halt before the chunks they read
// are freed, and the mixer closes before SDL's audio subsystem. loops_ has entries only while
// there is a loopPlayer_, so the pointer needs no check.
MixerAudio::~MixerAudio() {
    for (auto& [source, loop] : loops_)
        loopPlayer_->stop(loop.handle);
    loops_.clear();
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Mix_Quit();
}

// The .wav wins when both files exist; the result is empty when neither does.
std::string MixerAudio::clipPath(AudioSource& s, const std::string& clip) const {
    std::string wav = s.engine().contentPath("audio/" + clip + ".wav");
    std::string ogg = s.engine().contentPath("audio/" + clip + ".ogg");
    return fileExists(wav) ? wav : fileExists(ogg) ? ogg : "";
}

// Loads a clip once and keeps it until the destructor frees it. A failure is kept too, as null, so
// the disk is tried and the log written only once per clip; a file added later is not noticed.
Mix_Chunk* MixerAudio::chunk(AudioSource& s, const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Engine& engine = s.engine();
    std::string path = clipPath(s, clip);
    Mix_Chunk* c = nullptr;
    if (path.empty()) {
        engine.log().line("Sound \"" + clip + "\" not found: " + engine.contentPath("audio/" + clip + ".wav") +
                          " (nor .ogg)");
    } else {
        c = Mix_LoadWAV(path.c_str());
        if (!c) engine.log().line("Sound " + path + " cannot be read: " + Mix_GetError());
    }
    chunks_[clip] = c;
    return c;
}

// A source keeps the channel it has; otherwise it gets the first one without an owner, then the
// first whose sound has ended. Mix_Playing also counts paused channels, so a paused source does
// not lose its place. Returns -1 when all 16 are in use, logged only the first time.
int MixerAudio::channelFor(const AudioSource& s) {
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) return it->second;
    int pick = -1;
    for (int c = 0; c < kSourceChannels && pick < 0; ++c)
        if (!channels_[static_cast<size_t>(c)].owner) pick = c;
    // All taken: a source whose clip has ended gives its channel up.
    for (int c = 0; c < kSourceChannels && pick < 0; ++c)
        if (!Mix_Playing(c)) {
            // The former owner must lose its entry, or two sources would control the same channel.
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

// The source's volume is clamped before the listener's scales it: 0.5 with a listener at 0.4 gives
// 0.2. NaN passes through the clamp, so the result is tested afterwards and becomes silence.
float MixerAudio::effectiveVolume(float volume, bool ignoreListener) const {
    float v = std::clamp(volume, 0.0f, 1.0f) * (ignoreListener ? 1.0f : listener_);
    return std::isfinite(v) ? v : 0.0f;
}

void MixerAudio::applyVolume(int channel) {
    const Channel& c = channels_[static_cast<size_t>(channel)];
    float v = effectiveVolume(c.volume, c.ignoreListener);
    // Mixer volumes are whole steps up to 128: 0.2 gives 25.6, set as 26.
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

// Loops under way are stopped, not moved: they stay silent until their next play(). The old player
// is replaced last because it has to stop its own handles, and the new one gets a fresh try at
// clips the old one refused.
void MixerAudio::setLoopPlayer(std::unique_ptr<LoopPlayer> player) {
    for (auto& [source, loop] : loops_)
        loopPlayer_->stop(loop.handle);
    loops_.clear();
    mixedOnly_.clear();
    loopPlayer_ = std::move(player);
}

// A looping source on the loop player, as a channel would play it: Play() on a paused source
// goes on where it stopped, on a playing one starts it again. False: it is mixed instead.
bool MixerAudio::playLoop(AudioSource& s) {
    if (!loopPlayer_ || !s.loop || mixedOnly_.count(s.clip)) return false;
    const float volume = effectiveVolume(s.volume, s.ignoreListenerVolume);
    if (auto it = loops_.find(&s); it != loops_.end()) {
        Loop& loop = it->second;
        if (loop.clip == s.clip && loop.paused) {
            loop.volume = volume;
            loopPlayer_->setVolume(loop.handle, volume);
            loopPlayer_->resume(loop.handle);
            loop.paused = false;
            return true;
        }
        loopPlayer_->stop(loop.handle);
        loops_.erase(it);
    }
    std::string path = clipPath(s, s.clip);
    if (path.empty()) return false; // the mixer's path says it is missing, once
    int handle = loopPlayer_->start(path, volume);
    // Remembering the clip keeps later plays from asking the player again; play() goes on to mix
    // it.
    if (handle < 0) {
        mixedOnly_.insert(s.clip);
        return false;
    }
    // Whatever it played on a channel before gives way.
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) {
        Mix_HaltChannel(it->second);
        channels_[static_cast<size_t>(it->second)] = Channel{};
        sourceChannel_.erase(it);
    }
    loops_[&s] = Loop{&s, handle, s.clip, false, volume};
    return true;
}

void MixerAudio::update() {
    if (!loopPlayer_) return;
    // Replayed only after the walk: if a source's clip has changed meanwhile, play() can add to
    // loops_ and invalidate the iterator.
    std::vector<std::pair<AudioSource*, bool>> moved;
    for (auto it = loops_.begin(); it != loops_.end();) {
        if (!loopPlayer_->failed(it->second.handle)) {
            ++it;
            continue;
        }
        const std::string& clip = it->second.clip;
        // insert() reports a new entry only the first time, so several sources sharing a clip give
        // one log line.
        if (mixedOnly_.insert(clip).second)
            it->second.source->engine().log().line("The browser cannot play \"" + clip +
                                                   "\" itself: it is mixed by the game");
        loopPlayer_->stop(it->second.handle);
        moved.emplace_back(it->second.source, it->second.paused);
        it = loops_.erase(it);
    }
    // A paused one waits for its next Play(), which starts it on a channel.
    for (auto& [source, paused] : moved)
        if (!paused) play(*source);
}

int MixerAudio::loopsPlaying() const {
    int n = 0;
    for (const auto& [source, loop] : loops_)
        n += loop.paused ? 0 : 1;
    return n;
}

// Without a device only the state is kept, and even a clip that does not loop counts as playing
// until pause() or stop().
void MixerAudio::play(AudioSource& s) {
    if (!open_) {
        silentPlaying_.insert(&s);
        silentPaused_.erase(&s);
        return;
    }
    listener_ = s.engine().listenerVolume();
    if (playLoop(s)) return;
    if (auto it = loops_.find(&s); it != loops_.end()) { // no longer a loop, or another clip
        loopPlayer_->stop(it->second.handle);
        loops_.erase(it);
    }
    Mix_Chunk* c = chunk(s, s.clip);
    if (!c) return;
    int ch = channelFor(s);
    if (ch < 0) return;
    Channel& info = channels_[static_cast<size_t>(ch)];
    info.volume = s.volume;
    info.ignoreListener = s.ignoreListenerVolume;
    applyVolume(ch);
    // Resuming needs the same clip still paused on the channel. Anything else, including a source
    // that is already playing, starts from the beginning.
    if (Mix_Playing(ch) && Mix_Paused(ch) && info.clip == s.clip) {
        Mix_Resume(ch); // a paused source goes on where it stopped
        return;
    }
    Mix_HaltChannel(ch);
    info.clip = s.clip;
    Mix_PlayChannel(ch, c, s.loop ? -1 : 0);
}

// The channel is not entered in sourceChannel_, so pause() and stop() do not reach an effect;
// volumeChanged() does, through the channel's owner.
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
    if (auto it = loops_.find(&s); it != loops_.end()) {
        if (!it->second.paused) loopPlayer_->pause(it->second.handle);
        it->second.paused = true;
        return;
    }
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) Mix_Pause(it->second);
}

void MixerAudio::stop(AudioSource& s) {
    silentPlaying_.erase(&s);
    silentPaused_.erase(&s);
    if (!open_) return;
    if (auto it = loops_.find(&s); it != loops_.end()) {
        loopPlayer_->stop(it->second.handle);
        loops_.erase(it);
    }
    if (auto it = sourceChannel_.find(&s); it != sourceChannel_.end()) {
        Mix_HaltChannel(it->second);
        // Clearing the record removes the owner, which lets channelFor() hand the channel out
        // again.
        channels_[static_cast<size_t>(it->second)] = Channel{};
        sourceChannel_.erase(it);
    }
}

void MixerAudio::volumeChanged(AudioSource& s) {
    if (!open_) return;
    if (auto it = loops_.find(&s); it != loops_.end()) {
        Loop& loop = it->second;
        const float volume = effectiveVolume(s.volume, s.ignoreListenerVolume);
        // Compared after clamping, so going from 1 to 1.5 is not counted as a change. The test
        // must come before the stored volume is overwritten.
        if (!loop.paused && volume != loop.volume) ++audibleChanges_;
        loop.volume = volume;
        loopPlayer_->setVolume(loop.handle, volume);
    }
    // Every channel is searched, as a source may own one for its clip and several for its effects.
    for (int c = 0; c < kChannels; ++c) {
        Channel& info = channels_[static_cast<size_t>(c)];
        if (info.owner != &s) continue;
        if (info.volume != s.volume && Mix_Playing(c) && !Mix_Paused(c)) ++audibleChanges_;
        info.volume = s.volume;
        info.ignoreListener = s.ignoreListenerVolume;
        applyVolume(c);
    }
}

void MixerAudio::listenerVolumeChanged(float volume) {
    listener_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!open_) return;
    for (auto& [source, loop] : loops_) {
        // Loops read the volume from the live source, while channels use the copy in their record,
        // which lasts after the source is forgotten.
        const float v = effectiveVolume(loop.source->volume, loop.source->ignoreListenerVolume);
        if (!loop.paused && v != loop.volume) ++audibleChanges_;
        loop.volume = v;
        loopPlayer_->setVolume(loop.handle, v);
    }
    for (int c = 0; c < kChannels; ++c)
        applyVolume(c);
}

bool MixerAudio::isPlaying(const AudioSource& s) const {
    if (!open_) return silentPlaying_.count(&s) && !silentPaused_.count(&s);
    if (auto loop = loops_.find(&s); loop != loops_.end()) return !loop->second.paused;
    auto it = sourceChannel_.find(&s);
    // A source keeps its channel after its clip ends, so having one is not enough; Mix_Playing is
    // also true for a paused channel, hence the second test.
    return it != sourceChannel_.end() && Mix_Playing(it->second) && !Mix_Paused(it->second);
}

// Clearing the owner keeps a new source at the same address from being taken for the old one. The
// listener's volume still reaches the effects left playing.
void MixerAudio::forget(AudioSource& s) {
    stop(s);
    // Its effects play to their end.
    for (Channel& c : channels_)
        if (c.owner == &s) c.owner = nullptr;
}

int MixerAudio::channelVolume(const AudioSource& s) const {
    auto it = sourceChannel_.find(&s);
    // A volume of -1 makes Mix_Volume report the current value without changing it.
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
