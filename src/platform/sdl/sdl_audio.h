#pragma once
// Sound through SDL_mixer. Each audio source that plays its clip has a channel of its own, so
// it can be paused, resumed and stopped; one-shot effects take any free channel and overlap.
// The listener volume scales every channel except those of sources that ignore it (music).
//
// Without a sound device the game goes on silent: SDL's silent driver is tried, and if even
// that does not open, the sources only remember whether they play.
//
// A looping source (the music) may play on a LoopPlayer instead of a channel: in the browser
// the page's own audio decodes and loops it, so SDL's device can rest while only the music
// plays (mixing it on the page's main thread cost several per cent of a core). Native builds
// have none: everything plays on SDL_mixer's channels.

#include <SDL_mixer.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/sdl_art.h"

namespace castra::sdl {

class LoopPlayer {
  public:
    virtual ~LoopPlayer() = default;
    // Starts the file at `path` looping from its start at `volume` (0..1). Returns a handle, or
    // -1 when it cannot play it (the clip is then mixed as before).
    virtual int start(const std::string& path, float volume) = 0;
    virtual void setVolume(int handle, float volume) = 0;
    virtual void pause(int handle) = 0;  // keeps its place
    virtual void resume(int handle) = 0; // goes on from where it was paused
    virtual void stop(int handle) = 0;   // the handle is let go
    // It turned out it cannot play the clip after all (a file the browser cannot decode).
    virtual bool failed(int handle) const = 0;
};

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

    // Looping sources play on `player` from now on (the browser build's page; tests).
    void setLoopPlayer(std::unique_ptr<LoopPlayer> player);
    // Once a frame: a loop the player could not play after all goes to a mixer channel (one
    // log line), playing or paused as it was.
    void update();
    // Sources playing (not paused) on the loop player.
    int loopsPlaying() const;
    // How many times the volume of something playing changed (a fade's steps): the browser's
    // loop keeps its full pace while it grows, so that what counts frames is heard in time.
    long audibleChanges() const { return audibleChanges_; }

  private:
    struct Channel {
        const AudioSource* owner = nullptr;
        float volume = 1;
        bool ignoreListener = false;
        std::string clip;
    };
    struct Loop {
        AudioSource* source = nullptr;
        int handle = -1;
        std::string clip;
        bool paused = false;
        float volume = 0; // as last given to the player
    };
    Mix_Chunk* chunk(AudioSource& s, const std::string& clip);
    std::string clipPath(AudioSource& s, const std::string& clip) const;
    bool playLoop(AudioSource& s);
    float effectiveVolume(float volume, bool ignoreListener) const;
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
    std::unique_ptr<LoopPlayer> loopPlayer_;
    std::unordered_map<const AudioSource*, Loop> loops_;
    std::set<std::string> mixedOnly_; // clips the loop player could not play
    long audibleChanges_ = 0;
};

} // namespace castra::sdl
