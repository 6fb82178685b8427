/*
 * Passes the playback calls of scene sources to the engine's audio backend, and supplies a silent
 * backend that only keeps account of them. That backend holds plain pointers to the sources it
 * counts as playing, so onDestroy must have it forget a source before the source is gone.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/registry.h"

namespace castra {

void NullAudio::play(AudioSource& s) {
    played.push_back(s.clip);
    // Playing a source again adds to the played list but not a second entry here.
    if (std::find(playing_.begin(), playing_.end(), &s) == playing_.end()) playing_.push_back(&s);
}
// One-shots leave playing_ alone, so isPlaying does not report them.
void NullAudio::playOneShot(AudioSource&, const std::string& clip) { played.push_back(clip); }
void NullAudio::pause(AudioSource& s) { forget(s); }
void NullAudio::stop(AudioSource& s) { forget(s); }
// No clip runs out here: a source counts as playing until it is paused, stopped or forgotten.
bool NullAudio::isPlaying(const AudioSource& s) const {
    return std::find(playing_.begin(), playing_.end(), &s) != playing_.end();
}
void NullAudio::forget(AudioSource& s) { playing_.erase(std::remove(playing_.begin(), playing_.end(), &s), playing_.end()); }

void AudioSource::describe(Fields& f) {
    f.field("clip", clip);
    f.field("loop", loop);
    f.field("volume", volume);
    f.field("ignoreListenerVolume", ignoreListenerVolume);
    f.field("playOnAwake", playOnAwake);
}

void AudioSource::onActiveChanged(bool active) {
    // Only the first activation with a clip starts by itself; after a later deactivation the
    // source stays paused until Play is called.
    if (active && playOnAwake && !autoPlayed_ && !clip.empty()) {
        autoPlayed_ = true;
        Play();
    } else if (!active && isPlaying()) {
        Pause();
    }
}

void AudioSource::onDestroy() { engine().audio().forget(*this); }

void AudioSource::Play() {
    if (!clip.empty()) engine().audio().play(*this);
}
void AudioSource::Pause() { engine().audio().pause(*this); }
void AudioSource::Stop() { engine().audio().stop(*this); }
void AudioSource::PlayOneShot(const std::string& clipName) {
    if (!clipName.empty()) engine().audio().playOneShot(*this, clipName);
}
bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }
void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    engine().audio().volumeChanged(*this);
}

CASTRA_REGISTER_COMPONENT(AudioSource)

} // namespace castra
