// Sound effects, their mute and label, and the music with its fades and buttons.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio.h"
#include "platform/ui.h"
#include "services/sound.h"
#include "support/test_world.h"

namespace castra {
namespace {

// The Settings attributes name the objects that hold the four buttons, and each onClick names a
// component and its handler. The effects' source has no clip of its own, because each effect is
// played through it as a one-shot.
const char* kSoundScene = R"(<scene name="sounds">
  <object name="SoundFX">
    <SoundFX buildingFinished="build_finished" move="move" click="click" close="close"
             catapult="catapult" death="death" fire="fire" swordbuilding="sword_building"
             swordshield1="sword_shield1" swordshield2="sword_shield2"/>
    <AudioSource/>
  </object>
  <object name="Music">
    <Settings music="music" StartMusicBt="StartMusicBt" StopMusicBt="StopMusicBt"
              StartSoundBt="StartSoundBt" StopSoundBt="StopSoundBt"/>
    <AudioSource clip="music" playOnAwake="true"/>
  </object>
  <object name="Options">
    <object name="StartMusicBt"><Button onClick="Settings.MusicOn"/></object>
    <object name="StopMusicBt"><Button onClick="Settings.MusicOff"/></object>
    <object name="StartSoundBt"><Button onClick="Settings.SoundOn"/></object>
    <object name="StopSoundBt"><Button onClick="Settings.SoundOff"/></object>
    <object name="SoundLabel" tag="SoundLbl"><Label text="Sound On"/></object>
  </object>
</scene>)";

// Runs a public handler the way a button bound to it does.
void call(Component* c, const char* handler) {
    // The handler is looked up by name in what the component describes about itself, so a missing
    // or renamed one fails here with its name instead of being called through null.
    Fields f;
    c->describe(f);
    const HandlerEntry* h = f.findHandler(handler);
    ASSERT_NE(h, nullptr) << handler;
    h->fn();
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override { load(); }
    // Loads the scene and fetches the component pointers. A second load replaces the scene, so
    // pointers from the first must not be used after it. The one frame lets the components start
    // before a test looks at them.
    void load() {
        std::string err;
        ASSERT_TRUE(world.loadText(kSoundScene, err, "sounds")) << err;
        world.frames(1);
        fx = world.scene().Find("SoundFX")->GetComponent<SoundFX>();
        settings = world.scene().Find("Music")->GetComponent<Settings>();
        music = world.scene().Find("Music")->GetComponent<AudioSource>();
    }
    // The buttons of a pair hide each other, and FindAny is used because a hidden one must still
    // be found to be asked.
    bool shown(const char* name) { return world.scene().FindAny(name)->activeSelf(); }
    const std::string& label() { return world.scene().FindAny("SoundLabel")->GetComponent<Label>()->text; }
    // The list takes in the effects as well, so only the music's entries are counted; a restart
    // shows as one more.
    long musicStarts() {
        auto& p = world.headless->nullAudio().played;
        return std::count(p.begin(), p.end(), "music");
    }

    test::TestWorld world;
    SoundFX* fx = nullptr;
    Settings* settings = nullptr;
    AudioSource* music = nullptr;
};

// ---- effects -------------------------------------------------------------------------------

struct EffectCase {
    const char* handler;
    const char* clip;
};

TEST_F(Sounds, EachEffectPlaysItsClipOnceOverWhateverPlays) {
    const EffectCase cases[] = {
        {"BuildingFinished", "build_finished"}, {"Move", "move"},
        {"Click", "click"},                     {"Close", "close"},
        {"PlayCatapult", "catapult"},           {"PlayDeath", "death"},
        {"PlayFire", "fire"},                   {"PlaySwordBuilding", "sword_building"},
        {"PlaySwordShield1", "sword_shield1"},  {"PlaySwordShield2", "sword_shield2"},
    };
    auto& played = world.headless->nullAudio().played;
    for (const auto& c : cases) {
        // The count is asserted before back() is read, so an effect that played nothing stops the
        // test instead of showing the clip of the one before.
        size_t before = played.size();
        call(fx, c.handler);
        ASSERT_EQ(played.size(), before + 1) << c.handler;
        EXPECT_EQ(played.back(), c.clip) << c.handler;
    }
    // A one-shot does not take over the source: the music keeps playing.
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(Sounds, MutingTheEffectsSetsTheListenerVolumeAndTheLabel) {
    fx->SoundOff();
    EXPECT_EQ(world.e().listenerVolume(), 0.0f);
    EXPECT_FALSE(SoundFX::isSound);
    EXPECT_EQ(label(), "Sound Off");
    fx->ToggleSound();
    EXPECT_EQ(world.e().listenerVolume(), 1.0f);
    EXPECT_TRUE(SoundFX::isSound);
    EXPECT_EQ(label(), "Sound On");
    fx->ToggleSound();
    EXPECT_EQ(world.e().listenerVolume(), 0.0f);
    EXPECT_EQ(label(), "Sound Off");
}

// The label may sit on a page that is closed when the effects are switched.
TEST_F(Sounds, ALabelOnAHiddenPageReadsRightWhenItIsShown) {
    // The label is read only after the page is active again, so both ways of keeping it right
    // pass: writing to the hidden label, or setting it when the page opens.
    world.scene().Find("Options")->SetActive(false);
    fx->SoundOff();
    world.scene().FindAny("Options")->SetActive(true);
    EXPECT_EQ(label(), "Sound Off");
    world.scene().FindAny("Options")->SetActive(false);
    fx->SoundOn();
    world.scene().FindAny("Options")->SetActive(true);
    EXPECT_EQ(label(), "Sound On");
}

TEST_F(Sounds, MutingTheEffectsLeavesTheMusic) {
    ASSERT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->ignoreListenerVolume);
    world.scene().Find("StopSoundBt")->GetComponent<Button>()->press();
    EXPECT_EQ(world.e().listenerVolume(), 0.0f);
    EXPECT_EQ(label(), "Sound Off");
    EXPECT_FALSE(settings->soundOn);
    EXPECT_TRUE(shown("StartSoundBt"));
    EXPECT_FALSE(shown("StopSoundBt"));
    // 120 frames outlast a whole fade of 100, so a fade started by mistake would have silenced the
    // music by now.
    world.frames(120);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_TRUE(settings->musicOn);

    world.scene().Find("StartSoundBt")->GetComponent<Button>()->press();
    EXPECT_EQ(world.e().listenerVolume(), 1.0f);
    EXPECT_EQ(label(), "Sound On");
    EXPECT_TRUE(shown("StopSoundBt"));
    EXPECT_FALSE(shown("StartSoundBt"));
}

// The effects stay muted when the scene changes; the buttons and the label say so.
TEST_F(Sounds, AMuteKeptAcrossASceneChangeShowsOnTheButtons) {
    settings->SoundOff();
    // isSound belongs to the class and the volume to the engine, so both outlive the scene. The
    // new Settings must take its soundOn and its buttons from what was kept instead of starting as
    // on.
    load();
    EXPECT_FALSE(SoundFX::isSound);
    EXPECT_EQ(world.e().listenerVolume(), 0.0f);
    EXPECT_EQ(label(), "Sound Off");
    EXPECT_FALSE(settings->soundOn);
    EXPECT_TRUE(shown("StartSoundBt"));
    EXPECT_FALSE(shown("StopSoundBt"));
    // One press turns them on again.
    world.scene().Find("StartSoundBt")->GetComponent<Button>()->press();
    EXPECT_EQ(world.e().listenerVolume(), 1.0f);
    EXPECT_EQ(label(), "Sound On");
}

// ---- music ---------------------------------------------------------------------------------

TEST_F(Sounds, TheMusicStartsPlayingWithItsButtonsInStep) {
    EXPECT_EQ(musicStarts(), 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(shown("StopMusicBt"));
    EXPECT_FALSE(shown("StartMusicBt"));
}

TEST_F(Sounds, ASecondMusicOffDuringTheFadeDoesNothing) {
    // The flag and the buttons change at once. The volume then falls by 0.01 a frame, so after 50
    // frames it is at 0.5.
    world.scene().Find("StopMusicBt")->GetComponent<Button>()->press();
    EXPECT_FALSE(settings->musicOn);
    EXPECT_TRUE(shown("StartMusicBt"));
    world.frames(50);
    EXPECT_NEAR(music->volume, 0.5f, 1e-6);
    settings->MusicOff(); // within the hundred frames of the fade
    settings->MusicOn();  // and music on is refused too while it runs
    EXPECT_FALSE(settings->musicOn);
    EXPECT_TRUE(shown("StartMusicBt"));
    EXPECT_FALSE(shown("StopMusicBt"));
    // 50 + 49 = 99 frames leave 0.01. Had the refused calls begun a second fade alongside the
    // first, the volume would not be at this value.
    world.frames(49);
    EXPECT_NEAR(music->volume, 0.01f, 1e-6);
    EXPECT_TRUE(music->isPlaying());
    world.frames(1); // the hundredth frame reaches silence
    EXPECT_EQ(music->volume, 0.0f);
    // Silence and the end of the fade are a frame apart, and busy stays set until the source is
    // paused.
    EXPECT_TRUE(settings->busy);
    world.frames(1); // and the next one pauses the source
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(settings->isPlaying);
    EXPECT_FALSE(settings->busy);
    EXPECT_FALSE(settings->fadeOut);
    world.frames(30);
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(musicStarts(), 1);
}

TEST_F(Sounds, MusicOnAfterAFadeOutRestartsTheSourceAndFadesInFromSilence) {
    settings->MusicOff();
    // 100 frames of fading and one more that pauses the source and clears busy; MusicOn before
    // that would be refused.
    world.frames(101);
    ASSERT_FALSE(music->isPlaying());
    ASSERT_FALSE(settings->busy);

    world.scene().Find("StartMusicBt")->GetComponent<Button>()->press();
    // One start came from loading the scene, the second from this press.
    EXPECT_EQ(musicStarts(), 2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(settings->musicOn);
    EXPECT_TRUE(shown("StopMusicBt"));
    EXPECT_FALSE(shown("StartMusicBt"));
    world.frames(1);
    EXPECT_NEAR(music->volume, 0.01f, 1e-6);
    // 1 + 99 = 100 steps of 0.01 reach full volume. The comparison is exact, so the fade must end
    // on 1 itself and not on a sum of rounded steps near it.
    world.frames(99);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_TRUE(settings->busy);
    world.frames(1);
    EXPECT_FALSE(settings->busy);
    EXPECT_FALSE(settings->fadeIn);
    EXPECT_EQ(musicStarts(), 2);
}

TEST_F(Sounds, AFadeInStartedAtFullVolumeEndsOnItsFirstFrame) {
    // The volume is already 1, so the fade has nothing to add. It is still entered, and its first
    // frame finds the target reached and clears busy.
    settings->MusicOn();
    EXPECT_TRUE(settings->busy);
    EXPECT_EQ(musicStarts(), 1); // already playing: not started again
    world.frames(1);
    EXPECT_FALSE(settings->busy);
    EXPECT_EQ(music->volume, 1.0f);
}

TEST_F(Sounds, ExitGameQuits) {
    EXPECT_FALSE(world.e().device().quitRequested());
    call(settings, "ExitGame");
    EXPECT_TRUE(world.e().device().quitRequested());
}

// ---- the camp's sound objects --------------------------------------------------------------

TEST(CampSound, TheCampWiresTheEffectsAndTheMusic) {
    test::TestWorld world;
    std::string err;
    ASSERT_TRUE(world.e().loadSceneNow("sc1", &err)) << err;
    GameObject* o = world.scene().Find("SoundFX");
    ASSERT_NE(o, nullptr);
    auto* sfx = o->GetComponent<SoundFX>();
    ASSERT_NE(sfx, nullptr);
    ASSERT_NE(o->GetComponent<AudioSource>(), nullptr);
    // Each entry holds the address of a field next to the clip it must name, so one loop can check
    // the values that the scene gave them.
    const std::pair<std::string*, const char*> clips[] = {
        {&sfx->buildingFinished, "build_finished"}, {&sfx->move, "move"},
        {&sfx->click, "click"},                     {&sfx->close, "close"},
        {&sfx->catapult, "catapult"},               {&sfx->death, "death"},
        {&sfx->fire, "fire"},                       {&sfx->swordbuilding, "sword_building"},
        {&sfx->swordshield1, "sword_shield1"},      {&sfx->swordshield2, "sword_shield2"},
    };
    for (auto& [field, clip] : clips) EXPECT_EQ(*field, clip);

    auto* settings = world.scene().FindObjectOfType<Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->music, "music");
    // A button that the scene did not bind would count as false here.
    EXPECT_TRUE(settings->StartMusicBt && settings->StopMusicBt && settings->StartSoundBt && settings->StopSoundBt);
    auto* src = settings->gameObject()->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->playOnAwake);
    // The sound label sits in the shop's options tab, hidden until the shop opens there.
    bool soundLabel = false;
    // The walk goes over the scene's whole object list and matches by tag, so the label is found
    // while its page is hidden.
    for (auto& obj : world.scene().objects()) soundLabel = soundLabel || obj->tag == "SoundLbl";
    EXPECT_TRUE(soundLabel);
}

} // namespace
} // namespace castra
