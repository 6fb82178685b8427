#pragma once
// Sound: sources on scene objects and the global listener volume. The window backend plays
// them through SDL_mixer; the headless one only remembers what was asked.

#include <string>
#include <vector>

#include "platform/object.h"

namespace castra {

class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& s) = 0;                               // the source's clip
    virtual void playOneShot(AudioSource& s, const std::string& clip) = 0; // overlapping
    virtual void pause(AudioSource& s) = 0;
    virtual void stop(AudioSource& s) = 0;
    virtual void volumeChanged(AudioSource& s) = 0;
    virtual void listenerVolumeChanged(float volume) = 0;
    virtual bool isPlaying(const AudioSource& s) const = 0;
    virtual void forget(AudioSource& s) = 0; // the source is being destroyed
};

// Headless: nothing is heard; what was played is kept for tests.
class NullAudio : public AudioBackend {
public:
    void play(AudioSource& s) override;
    void playOneShot(AudioSource& s, const std::string& clip) override;
    void pause(AudioSource& s) override;
    void stop(AudioSource& s) override;
    void volumeChanged(AudioSource&) override {}
    void listenerVolumeChanged(float) override {}
    bool isPlaying(const AudioSource& s) const override;
    void forget(AudioSource& s) override;

    std::vector<std::string> played; // every clip started, in order
private:
    std::vector<const AudioSource*> playing_;
};

class AudioSource : public Component {
    CASTRA_COMPONENT(AudioSource)
public:
    void describe(Fields& f) override;
    void onActiveChanged(bool active) override;
    void onDestroy() override;

    std::string clip;
    bool loop = false;
    float volume = 1;
    bool ignoreListenerVolume = false;
    bool playOnAwake = false;

    void Play();
    void Pause();
    void Stop();
    void PlayOneShot(const std::string& clipName);
    bool isPlaying() const;
    void setVolume(float v);

private:
    bool autoPlayed_ = false;
};

} // namespace castra
