// Sound through SDL_mixer on SDL's silent driver: which source plays, at which volume.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/sdl_audio.h"
#include "sdl_world.h"

namespace castra {
namespace {

using test::SdlWorld;

// Gives each test a world of its own with an empty scene, a two second clip called "tone", and the
// mixer behind the engine's audio, so that tests can look at channels as well as sources.
class SdlAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok());
        w.e().emptyScene("t");
        w.writeWav("tone", 2.0);
        // The cast reaches what only the mixer has, such as channel volumes and the count of
        // one-shots. The engine keeps the object; null would mean it runs on some other audio.
        audio = dynamic_cast<sdl::MixerAudio*>(&w.e().audio());
        ASSERT_NE(audio, nullptr);
    }
    // Makes a source on a new object of the scene without starting it. Unless told otherwise it
    // loops, at full volume, and heeds the listener's volume.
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

// The source loops, so its clip cannot run out between two checks: when it is not playing, that is
// the work of Pause or Stop.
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

// Channel volumes are in the mixer's whole steps up to MIX_MAX_VOLUME, which is 128: a source at
// 0.5 gives 64, one at 0.25 gives 32. The listener's volume multiplies in unless the source
// ignores it.
TEST_F(SdlAudio, ListenerVolumeScalesAllButTheMusic) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    AudioSource* music = source("tone", true, 0.5f, true);
    AudioSource* fx = source("tone");
    music->Play();
    fx->Play();
    EXPECT_EQ(audio->channelVolume(*music), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(audio->channelVolume(*fx), MIX_MAX_VOLUME);
    // The new listener volume must reach channels already playing at once: no frame is run between
    // this and the checks.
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

// The tone lasts two seconds, so both one-shots are still sounding when they are counted, and
// playing the source's own clip must not cut either of them off.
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

// Each clip is asked for six times, three as the source's own and three as a one-shot, and all six
// together may write one line.
TEST_F(SdlAudio, MissingOrBrokenClipIsLoggedOnceAndSilent) {
    if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
    // It begins with the RIFF tag as a real wave file does, so the file is found but cannot be
    // decoded; "nosuch" covers the file that is not there.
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
    // Moved, not copied, so that no made.wav lies in the ordinary audio directory and the clip can
    // only come from the generated one.
    std::filesystem::rename(w.dir / "audio" / "tone.wav", w.dir / "generated" / "audio" / "made.wav");
    AudioSource* s = source("made");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(w.logLinesWith("made"), 0);
}

// A loop player that remembers what it was asked, as the browser's page plays the music.
struct FakeLoops : sdl::LoopPlayer {
    struct Loop {
        std::string path;
        float volume = 0;
        bool playing = false;
        bool failed = false;
    };
    std::map<int, Loop> loops; // those not let go
    // Starts, pauses, resumes and stops in the order they came. Volume changes are left out, so
    // tests can compare the whole list whatever the volumes did.
    std::vector<std::string> calls;
    bool refuse = false;
    // Handles count up from 7, and the volume test relies on the first two being 7 and 8.
    int next = 7;
    // A refusal is the answer -1. The call is noted even then, but no loop is kept.
    int start(const std::string& path, float volume) override {
        calls.push_back("start " + std::filesystem::path(path).filename().string());
        if (refuse) return -1;
        loops[next] = Loop{path, volume, true, false};
        return next++;
    }
    void setVolume(int h, float v) override { at(h).volume = v; }
    void pause(int h) override {
        calls.push_back("pause");
        at(h).playing = false;
    }
    void resume(int h) override {
        calls.push_back("resume");
        at(h).playing = true;
    }
    void stop(int h) override {
        calls.push_back("stop");
        // Called only for its check: erase would pass silently over a handle that was never given
        // out or was already stopped.
        at(h);
        loops.erase(h);
    }
    // Asking about an unknown handle is allowed and answers false; the count comes first because
    // at would throw.
    bool failed(int h) const override { return loops.count(h) && loops.at(h).failed; }
    // An unknown handle fails the test but still gets an empty loop, so the caller has something
    // to write to and the test runs on.
    Loop& at(int h) {
        EXPECT_TRUE(loops.count(h)) << "handle " << h << " is not the player's";
        return loops[h];
    }
    // Null unless exactly one loop is held, so a test can check the number and reach the loop in
    // one step.
    const Loop* only() const { return loops.size() == 1 ? &loops.begin()->second : nullptr; }
};

class SdlAudioLoops : public SdlAudio {
  protected:
    void SetUp() override {
        SdlAudio::SetUp();
        if (!audio->open()) GTEST_SKIP() << "SDL_mixer does not open even on the silent driver";
        auto p = std::make_unique<FakeLoops>();
        // The plain pointer is taken before the move, since the audio owns the player from then
        // on; tests only look through it.
        loops = p.get();
        audio->setLoopPlayer(std::move(p));
    }
    FakeLoops* loops = nullptr;
};

TEST_F(SdlAudioLoops, ALoopPlaysOnThePlayerAndEffectsOnTheMixer) {
    AudioSource* music = source("tone", true, 0.5f, true);
    AudioSource* once = source("tone", false);
    music->Play();
    once->Play();
    once->PlayOneShot("tone");
    ASSERT_NE(loops->only(), nullptr) << "only the looping source goes to the player";
    EXPECT_EQ(std::filesystem::path(loops->only()->path).filename(), "tone.wav");
    EXPECT_FLOAT_EQ(loops->only()->volume, 0.5f);
    EXPECT_TRUE(music->isPlaying());
    // The player's volume above is a fraction from 0 to 1, not mixer steps; -1 here stands for a
    // source without a channel.
    EXPECT_EQ(audio->channelVolume(*music), -1) << "the music takes no mixer channel";
    EXPECT_EQ(audio->channelVolume(*once), MIX_MAX_VOLUME);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_EQ(audio->oneShotsPlaying(), 1);
}

TEST_F(SdlAudioLoops, PausedGoesOnWherePlayingStartsAgainAndStopLetsGo) {
    AudioSource* music = source("tone", true, 1, true);
    music->Play();
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    music->Pause(); // twice is once
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    ASSERT_NE(loops->only(), nullptr);
    EXPECT_TRUE(loops->only()->playing);
    music->Play(); // a playing source played again starts from its start, as on a channel
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(loops->loops.empty());
    // The second Pause adds nothing. Play on the paused loop is the resume, Play on the running
    // one is the stop and second start, and the last stop is Stop itself.
    EXPECT_EQ(loops->calls, (std::vector<std::string>{"start tone.wav", "pause", "resume", "stop", "start tone.wav", "stop"}));
    AudioSource* gone = source("tone");
    gone->Play();
    w.scene().Destroy(gone->gameObject());
    // No frames run in this test, so the frame in which the object was destroyed is ended by hand
    // before looking.
    w.scene().endOfFrame();
    EXPECT_TRUE(loops->loops.empty()) << "a destroyed source's loop is let go";
}

TEST_F(SdlAudioLoops, VolumesFollowTheSourceAndTheListenerAsOnTheMixer) {
    AudioSource* music = source("tone", true, 1, true);
    AudioSource* loud = source("tone", true, 0.8f, false);
    music->Play();
    loud->Play();
    ASSERT_EQ(loops->loops.size(), 2u);
    // Handles follow the order of the Play calls above: the music gets 7, the loud source 8.
    // Starting them the other way round would swap the two.
    auto volumeOf = [&](const std::string& which) { return loops->loops.at(which == "music" ? 7 : 8).volume; };
    // A fade: each step reaches the player.
    for (float v : {0.75f, 0.25f, 0.0f}) {
        music->setVolume(v);
        EXPECT_FLOAT_EQ(volumeOf("music"), v);
    }
    w.e().setListenerVolume(0);
    EXPECT_FLOAT_EQ(volumeOf("loud"), 0) << "the effects muted mute a loop that heeds the listener";
    EXPECT_FLOAT_EQ(volumeOf("music"), 0) << "and leave the music as it was";
    // The listener is still at 0 here, so reaching 1 shows that the music's own volume passes
    // through the mute.
    music->setVolume(1);
    EXPECT_FLOAT_EQ(volumeOf("music"), 1);
    w.e().setListenerVolume(1);
    EXPECT_FLOAT_EQ(volumeOf("loud"), 0.8f);
}

// The browser's loop runs slowly while nothing changes; a fade must keep it at its pace, so
// each step of a volume that is heard counts, and nothing else does.
TEST_F(SdlAudioLoops, OnlyAVolumeChangeThatIsHeardCounts) {
    AudioSource* music = source("tone", true, 1, true);
    AudioSource* heeds = source("tone", true, 1, false);
    AudioSource* effect = source("tone", false);
    AudioSource* silent = source("tone", false);
    music->Play();
    heeds->Play();
    effect->Play();
    struct Case {
        const char* what;
        std::function<void()> act;
        long counts;
    };
    // The rows run in order on the same sources, and each builds on the last: the second counts
    // nothing only because the first already set 0.99, and the last only because 0.5 was set
    // during the pause.
    const std::vector<Case> cases = {
        {"a step of the music's fade", [&] { music->setVolume(0.99f); }, 1},
        {"the same volume again", [&] { music->setVolume(0.99f); }, 0},
        {"a step of an effect playing on a channel", [&] { effect->setVolume(0.5f); }, 1},
        {"a source that plays nothing", [&] { silent->setVolume(0.3f); }, 0},
        {"the effects muted: the loop that heeds them", [&] { w.e().setListenerVolume(0); }, 1},
        {"the music paused, then its volume set", [&] { music->Pause(); music->setVolume(0.5f); }, 0},
        {"played again at the volume it was given meanwhile", [&] { music->Play(); music->setVolume(0.5f); }, 0},
    };
    for (const Case& c : cases) {
        // Only the difference is judged, so whatever the Play calls above added to the count does
        // not matter.
        const long before = audio->audibleChanges();
        c.act();
        EXPECT_EQ(audio->audibleChanges() - before, c.counts) << c.what;
    }
}

TEST_F(SdlAudioLoops, ALoopThePlayerCannotPlayIsMixedWithOneLine) {
    // Refused at once: straight onto a channel.
    loops->refuse = true;
    AudioSource* refused = source("tone", true, 0.5f, true);
    refused->Play();
    EXPECT_TRUE(refused->isPlaying());
    EXPECT_EQ(audio->channelVolume(*refused), MIX_MAX_VOLUME / 2);
    refused->Stop();

    // Failing later (the file does not decode): the next frame puts it on a channel, playing
    // or paused as it was, and the log says so once.
    w.writeWav("other", 1.0);
    // The second half uses a clip of its own, so the refusal of "tone" has no bearing on it and
    // the log lines counted below are about "other" alone.
    loops->refuse = false;
    AudioSource* playing = source("other", true, 0.5f, true);
    AudioSource* paused = source("other", true, 1, true);
    playing->Play();
    paused->Play();
    paused->Pause();
    ASSERT_EQ(loops->loops.size(), 2u);
    // The player only raises a flag; the audio learns of it when update asks.
    for (auto& [h, loop] : loops->loops)
        loop.failed = true;
    audio->update();
    // A second update must find nothing left to do: a repeated move or message would show in the
    // checks below.
    audio->update();
    EXPECT_TRUE(loops->loops.empty());
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_EQ(audio->channelVolume(*playing), MIX_MAX_VOLUME / 2);
    EXPECT_FALSE(paused->isPlaying());
    paused->Play();
    EXPECT_TRUE(paused->isPlaying());
    EXPECT_EQ(audio->channelVolume(*paused), MIX_MAX_VOLUME);
    // Two sources lost their loop, but the line is for the clip, so there is one.
    EXPECT_EQ(w.logLinesWith("cannot play \"other\""), 1);
    EXPECT_TRUE(loops->loops.empty()) << "a clip that failed is not tried on the player again";
}

} // namespace
} // namespace castra
