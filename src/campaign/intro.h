#pragma once
// The intro scene and three small interface behaviours used in the scenes: an object that
// sways from side to side, a panel that fades in and a button that shows an advert.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace castra {

// Shows the game's logo for half a second of game time, then opens the camp "sc1".
class introCS : public Behaviour {
    CASTRA_COMPONENT(introCS)
public:
    void describe(Fields& f) override;
    void Start() override;
    void OnGUI() override;

    // The logo's screen rectangle on a screen of W x H pixels: 480 x 320 as if the screen were
    // 1024 pixels high, centred on the whole-number halves of the screen.
    static Rect logoRect(int screenW, int screenH);
    // The largest rectangle of a picture's proportions inside `box`, centred in it. A picture of
    // unknown size (0 x 0) fills the box.
    static Rect fitInside(Rect box, Vec2 pictureSize);

    std::string zelogo;       // the logo's picture
    bool levelLoaded = false; // the camp scene has been asked for
    float myTime = 0;         // game time when the intro started
};

// Sways its object from side to side along x, one unit a frame, without end.
class Slide : public Behaviour {
    CASTRA_COMPONENT(Slide)
public:
    void Start() override;
    void Update() override;

    int32_t i = 0;   // the sway counter
    int32_t dif = 1; // the current sway step, +1 or -1
};

// Fades the widgets of its object in from transparent, 0.01 of opacity a frame.
class FadeIn : public Behaviour {
    CASTRA_COMPONENT(FadeIn)
public:
    void Start() override;
    void Update() override;

    // Raises the opacity of every widget of `object` (and of its children) one step. The flag
    // is not used.
    void SetWidgetsVisible(GameObject* object, bool visible);

    bool fadedin = false; // the panel is fully shown
};

// A button that shows an advert when the advertising service has one loaded.
class AdsShow : public Behaviour {
    CASTRA_COMPONENT(AdsShow)
public:
    void describe(Fields& f) override;
    void ShowAd();
};

} // namespace castra
