#pragma once
// Sound through SDL_mixer. Each audio source that plays its clip has a channel of its own, so
// it can be paused, resumed and stopped; one-shot effects take any free channel and overlap.
// The listener volume scales every channel except those of sources that ignore it (music).
//
// Without a sound device the game goes on silent: SDL's silent driver is tried, and if even
// that does not open, the sources only remember whether they play.

#include <SDL_mixer.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/sdl_art.h"

namespace castra::sdl {

class MixerAudio : public AudioBackend {
  public:
    static constexpr int kSourceChannels = 16; // channels kept for sources that play their clip
    static constexpr int kChannels = 48;

    // silentDriver: use SDL's dummy driver from the start (offscreen runs and tests).
    MixerAudio(bool silentDriver, LogSink log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(AudioSource& s) override;
    void playOneShot(AudioSource& s, const std::string& clip) override;
    void pause(AudioSource& s) override;
    void stop(AudioSource& s) override;
    void volumeChanged(AudioSource& s) override;
    void listenerVolumeChanged(float volume) override;
    bool isPlaying(const AudioSource& s) const override;
    void forget(AudioSource& s) override;

    bool open() const { return open_; }
    const std::string& driver() const { return driver_; }
    // The mixer volume (0..128) of the channel a source plays on, -1 when it has none (tests).
    int channelVolume(const AudioSource& s) const;
    // Channels playing one-shots just now.
    int oneShotsPlaying() const;

  private:
    struct Channel {
        const AudioSource* owner = nullptr;
        float volume = 1;
        bool ignoreListener = false;
        std::string clip;
    };
    Mix_Chunk* chunk(AudioSource& s, const std::string& clip);
    int channelFor(const AudioSource& s);
    void applyVolume(int channel);
    bool tryOpen(const char* driver);

    LogSink log_;
    bool open_ = false;
    bool audioInit_ = false;
    std::string driver_;
    float listener_ = 1;
    std::unordered_map<std::string, Mix_Chunk*> chunks_; // null: missing or unreadable, logged
    std::unordered_map<const AudioSource*, int> sourceChannel_;
    std::vector<Channel> channels_;
    // Without a device: what plays, and what is paused.
    std::set<const AudioSource*> silentPlaying_, silentPaused_;
    bool warnedFull_ = false;
};

} // namespace castra::sdl
