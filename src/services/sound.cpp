#include "services/sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/texts.h"
#include "platform/ui.h"

namespace castra {

// ---- SoundFX -------------------------------------------------------------------------------

void SoundFX::describe(Fields& f) {
    f.field("buildingFinished", buildingFinished);
    f.field("move", move);
    f.field("click", click);
    f.field("close", close);
    f.field("catapult", catapult);
    f.field("death", death);
    f.field("fire", fire);
    f.field("swordbuilding", swordbuilding);
    f.field("swordshield1", swordshield1);
    f.field("swordshield2", swordshield2);
    f.handler("BuildingFinished", [this] { BuildingFinished(); });
    f.handler("Move", [this] { Move(); });
    f.handler("Click", [this] { Click(); });
    f.handler("Close", [this] { Close(); });
    f.handler("PlayCatapult", [this] { PlayCatapult(); });
    f.handler("PlayDeath", [this] { PlayDeath(); });
    f.handler("PlayFire", [this] { PlayFire(); });
    f.handler("PlaySwordBuilding", [this] { PlaySwordBuilding(); });
    f.handler("PlaySwordShield1", [this] { PlaySwordShield1(); });
    f.handler("PlaySwordShield2", [this] { PlaySwordShield2(); });
    f.handler("SoundOn", [this] { SoundOn(); });
    f.handler("SoundOff", [this] { SoundOff(); });
    f.handler("ToggleSound", [this] { ToggleSound(); });
}

// The effects may have been muted in an earlier scene: the label says so from the start.
void SoundFX::Start() { showSoundLabel(); }

void SoundFX::playOnce(const std::string& clip) {
    if (auto* src = gameObject()->GetComponent<AudioSource>()) src->PlayOneShot(clip);
}

void SoundFX::BuildingFinished() { playOnce(buildingFinished); }
void SoundFX::Move() { playOnce(move); }
void SoundFX::Click() { playOnce(click); }
void SoundFX::Close() { playOnce(close); }
void SoundFX::PlayCatapult() { playOnce(catapult); }
void SoundFX::PlayDeath() { playOnce(death); }
void SoundFX::PlayFire() { playOnce(fire); }
void SoundFX::PlaySwordBuilding() { playOnce(swordbuilding); }
void SoundFX::PlaySwordShield1() { playOnce(swordshield1); }
void SoundFX::PlaySwordShield2() { playOnce(swordshield2); }

// The label may sit on a page that is hidden (the options tab of a closed shop): it is found
// whether shown or not, so that it reads right when the page opens.
void SoundFX::showSoundLabel() {
    for (const auto& o : scene().objects())
        if (o->tag == "SoundLbl" && !o->destroyPending())
            if (auto* label = o->GetComponent<Label>()) label->text = isSound ? gameText("options.soundOn") : gameText("options.soundOff");
}

void SoundFX::SoundOn() {
    engine().setListenerVolume(1);
    isSound = true;
    showSoundLabel();
}

void SoundFX::SoundOff() {
    engine().setListenerVolume(0);
    isSound = false;
    showSoundLabel();
}

void SoundFX::ToggleSound() {
    if (isSound)
        SoundOff();
    else
        SoundOn();
}

// ---- Settings ------------------------------------------------------------------------------

void Settings::describe(Fields& f) {
    f.ref("StartMusicBt", StartMusicBt);
    f.ref("StopMusicBt", StopMusicBt);
    f.ref("StartSoundBt", StartSoundBt);
    f.ref("StopSoundBt", StopSoundBt);
    f.field("music", music);
    f.handler("MusicOn", [this] { MusicOn(); });
    f.handler("MusicOff", [this] { MusicOff(); });
    f.handler("SwitchMusic", [this] { SwitchMusic(); });
    f.handler("SoundOn", [this] { SoundOn(); });
    f.handler("SoundOff", [this] { SoundOff(); });
    f.handler("SwitchSound", [this] { SwitchSound(); });
    f.ref("MusicLabel", MusicLabel);
    f.handler("MusicBt", [this] { MusicBt(); });
    f.handler("SoundBt", [this] { SoundBt(); });
    f.handler("ExitGame", [this] { ExitGame(); });
}

AudioSource* Settings::source() const { return gameObject()->GetComponent<AudioSource>(); }

void Settings::Start() {
    // The music loops and ignores the listener volume, so muting the effects never mutes it.
    if (AudioSource* src = source()) {
        if (!music.empty()) src->clip = music;
        src->loop = true;
        src->ignoreListenerVolume = true;
    }
    SoundFX = Find("SoundFX");
    soundFXSc = SoundFX ? SoundFX->GetComponent<castra::SoundFX>() : nullptr;
    // The effects stay muted across scene changes: the buttons start in step with them.
    soundOn = SoundFXState::isSound;
    MusicBt();
    SoundBt();
}

void Settings::applyVolume(float v) {
    // Kept on the grid of hundredths, so that a hundred steps make exactly 0 or 1.
    musicVoume = std::clamp(std::round(v * 100.0f) / 100.0f, 0.0f, 1.0f);
    if (AudioSource* src = source()) src->setVolume(musicVoume);
}

void Settings::Update() {
    if (fadeIn) {
        if (musicVoume < 1) {
            applyVolume(musicVoume + kFadeStep);
        } else {
            fadeIn = false;
            busy = false;
        }
    }
    if (fadeOut) {
        if (musicVoume > 0) {
            applyVolume(musicVoume - kFadeStep);
        } else {
            fadeOut = false;
            busy = false;
            if (AudioSource* src = source()) src->Pause();
            isPlaying = false;
        }
    }
}

void Settings::MusicOn() {
    if (fadeIn || busy) return;
    fadeIn = true;
    busy = true;
    if (!isPlaying) {
        isPlaying = true;
        if (AudioSource* src = source()) src->Play();
    }
    musicOn = !musicOn;
    MusicBt();
}

void Settings::MusicOff() {
    if (fadeOut || busy) return;
    fadeOut = true;
    busy = true;
    musicOn = !musicOn;
    MusicBt();
}

void Settings::SwitchMusic() {
    musicOn = !musicOn;
    MusicBt();
}

void Settings::SoundOn() {
    engine().setListenerVolume(1);
    if (soundFXSc) soundFXSc->SoundOn();
    soundOn = !soundOn;
    SoundBt();
}

void Settings::SoundOff() {
    engine().setListenerVolume(0);
    if (soundFXSc) soundFXSc->SoundOff();
    soundOn = !soundOn;
    SoundBt();
}

void Settings::SwitchSound() {
    soundOn = !soundOn;
    SoundBt();
}

void Settings::MusicBt() {
    if (StartMusicBt) StartMusicBt->SetActive(!musicOn);
    if (StopMusicBt) StopMusicBt->SetActive(musicOn);
    // The caption says what the button beside it shows.
    if (!MusicLabel) MusicLabel = scene().FindAny("MusicCaption");
    if (GameObject* o = MusicLabel.get())
        if (auto* l = o->GetComponent<Label>()) l->text = gameText(musicOn ? "options.musicOn" : "options.musicOff");
}

void Settings::SoundBt() {
    if (StartSoundBt) StartSoundBt->SetActive(!soundOn);
    if (StopSoundBt) StopSoundBt->SetActive(soundOn);
}

// "Leave the game": the save is written on the way out, as for every other way of quitting.
void Settings::ExitGame() { engine().quit(); }

CASTRA_REGISTER_COMPONENT(SoundFX)
CASTRA_REGISTER_COMPONENT(Settings)

} // namespace castra
