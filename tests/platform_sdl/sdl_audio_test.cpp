// Sound through SDL_mixer on SDL's silent driver: which source plays, at which volume.

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/sdl/sdl_audio.h"
#include "sdl_world.h"

namespace castra {
namespace {

using test::SdlWorld;

class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok());
        w.e().emptyScene("t");
        w.writeWav("tone", 2.0);
        audio = dynamic_cast<sdl::MixerAudio*>(&w.e().audio());
        ASSERT_NE(audio, nullptr);
    }
    AudioSource* source(const std::string& clip, bool loop = true, float volume = 1,
                        bool ignoreListener = false) {
        auto* s = w.scene().CreateObject("source " + clip)->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->volume = volume;
        s->ignoreListenerVolume = ignoreListener;
        return s;
    }
    SdlWorld w;
    sdl::MixerAudio* audio = nullptr;
};

TEST_F(SdlAudio, SourcePlaysPausesResumesAndStops) {
    AudioSource* s = source("tone");
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "a paused source resumes";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SdlAudio, ListenerVolumeScalesAllButTheMusic) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    AudioSource* music = source("tone", true, 0.5f, true);
    AudioSource* fx = source("tone");
    music->Play();
    fx->Play();
    EXPECT_EQ(audio->channelVolume(*music), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(audio->channelVolume(*fx), MIX_MAX_VOLUME);
    w.e().setListenerVolume(0);
    EXPECT_EQ(audio->channelVolume(*fx), 0);
    EXPECT_EQ(audio->channelVolume(*music), MIX_MAX_VOLUME / 2) << "muting the effects leaves the music";
    w.e().setListenerVolume(1);
    fx->setVolume(0.25f);
    EXPECT_EQ(audio->channelVolume(*fx), MIX_MAX_VOLUME / 4);
    // A source started while muted starts silent.
    w.e().setListenerVolume(0);
    AudioSource* late = source("tone");
    late->Play();
    EXPECT_EQ(audio->channelVolume(*late), 0);
}

TEST_F(SdlAudio, OneShotsOverlapWithoutTakingTheSourceChannel) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    AudioSource* fx = source("tone", false);
    fx->PlayOneShot("tone");
    fx->PlayOneShot("tone");
    EXPECT_EQ(audio->oneShotsPlaying(), 2);
    EXPECT_FALSE(fx->isPlaying()) << "one-shots are not the source's own clip";
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(audio->oneShotsPlaying(), 2);
}

TEST_F(SdlAudio, MissingOrBrokenClipIsLoggedOnceAndSilent) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    w.writeFile("audio/broken.wav", "RIFF junk that is no sound");
    for (const char* clip : {"nosuch", "broken"}) {
        AudioSource* s = source(clip);
        for (int i = 0; i < 3; ++i) {
            s->Play();
            s->PlayOneShot(clip);
        }
        EXPECT_FALSE(s->isPlaying()) << clip;
        EXPECT_EQ(w.logLinesWith(std::string(clip) + ".wav"), 1) << clip;
    }
    EXPECT_EQ(audio->oneShotsPlaying(), 0);
}

TEST_F(SdlAudio, ClipsMadeByTheBuildAreFound) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    std::filesystem::create_directories(w.dir / "generated" / "audio");
    w.writeWav("tone", 0.1); // in content/: not this one
    std::filesystem::rename(w.dir / "audio" / "tone.wav", w.dir / "generated" / "audio" / "made.wav");
    AudioSource* s = source("made");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(w.logLinesWith("made"), 0);
}

} // namespace
} // namespace castra
