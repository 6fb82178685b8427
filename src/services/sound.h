#pragma once
// The game's sound: the effects player on the object named "SoundFX", and the music with the
// sound and music switches of the options tab.

#include <string>

#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class AudioSource;

// Plays the ten sound effects once on request, on its object's audio source, and mutes them.
class SoundFX : public Behaviour, public SoundFXState {
    CASTRA_COMPONENT(SoundFX)
public:
    void describe(Fields& f) override;
    void Start() override;

    // Each plays its clip once, over whatever already plays.
    void BuildingFinished();
    void Move();
    void Click();
    void Close();
    void PlayCatapult();
    void PlayDeath();
    void PlayFire();
    void PlaySwordBuilding();
    void PlaySwordShield1();
    void PlaySwordShield2();

    void SoundOn();
    void SoundOff();
    void ToggleSound();

    // The clips, by name (the sound files "audio/NAME.wav" or ".ogg").
    std::string buildingFinished;
    std::string move;
    std::string click;
    std::string close;
    std::string catapult;
    std::string death;
    std::string fire;
    std::string swordbuilding;
    std::string swordshield1;
    std::string swordshield2;

private:
    void playOnce(const std::string& clip);
    // The label tagged "SoundLbl" says whether the effects are on.
    void showSoundLabel();
};

// The background music, its fades, the sound and music buttons of the options tab, and quitting.
class Settings : public Behaviour {
    CASTRA_COMPONENT(Settings)
public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    void MusicOn();
    void MusicOff();
    void SwitchMusic();
    void SoundOn();
    void SoundOff();
    void SwitchSound();
    void MusicBt();
    void SoundBt();
    void ExitGame();

    // One step of a fade, a frame.
    static constexpr float kFadeStep = 0.01f;

    ObjRef StartMusicBt;
    ObjRef StopMusicBt;
    ObjRef StartSoundBt;
    ObjRef StopSoundBt;
    bool musicOn = true;   // music switched on
    bool soundOn = true;   // effects switched on
    bool fadeIn = false;   // a fade-in is running
    bool fadeOut = false;  // a fade-out is running
    bool busy = false;     // a fade is running: music commands wait for it
    bool isPlaying = true; // the music source is playing (not paused)
    float musicVoume = 1;  // current music volume, 0 to 1
    std::string music;     // the background music clip
    ObjRef SoundFX;        // the object named "SoundFX"
    ObjRef MusicLabel;     // the caption under the music button (else the object "MusicCaption")
    Ref<castra::SoundFX> soundFXSc;

private:
    AudioSource* source() const;
    void applyVolume(float v);
};

} // namespace castra
