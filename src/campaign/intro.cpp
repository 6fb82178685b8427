#include "campaign/intro.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace castra {

// ---- introCS -------------------------------------------------------------------------------

void introCS::describe(Fields& f) { f.field("zelogo", zelogo); }

void introCS::Start() {
    debugLog("RAM:" + std::to_string(device().systemMemorySizeMB()) + " MB");
    myTime = static_cast<float>(time().time);
}

Rect introCS::logoRect(int screenW, int screenH) {
    // The logo is 480 x 320 on a screen 1024 pixels high.
    const float k = static_cast<float>(screenH) * 0.0009765625f;
    const float w = k * 480.0f;
    const float h = k * 320.0f;
    const float left = static_cast<float>(screenW / 2) - w * 0.5f;
    const float top = static_cast<float>(screenH / 2) - h * 0.5f;
    return {left, top, w, h};
}

Rect introCS::fitInside(Rect box, Vec2 size) {
    if (!(size.x > 0) || !(size.y > 0) || !(box.w > 0) || !(box.h > 0)) return box;
    const float scale = std::min(box.w / size.x, box.h / size.y);
    const float w = size.x * scale, h = size.y * scale;
    return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

void introCS::OnGUI() {
    const Input& in = input();
    Rect r = logoRect(in.screenWidth(), in.screenHeight());
    if (!zelogo.empty()) engine().guiDrawTexture(fitInside(r, engine().backend().textureSize(zelogo)), zelogo);

    // The drawing may run more than once a frame: the camp is asked for once.
    if (time().time > static_cast<double>(myTime) + 0.5 && !levelLoaded) {
        LoadScene("sc1");
        levelLoaded = true;
    }
}

// ---- Slide ---------------------------------------------------------------------------------

void Slide::Start() { i = 0; }

void Slide::Update() {
    i += dif;
    if (i < -35 || i > 35) dif = -dif;
    i += dif;
    const float step = static_cast<float>(dif);
    gameObject()->translate({step, 0, 0});
    // Widgets are placed on the screen by their own offsets, not by their object's position:
    // they sway by the same step (one unit is one reference pixel at zoom 1).
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) w->x += step;
}

// ---- FadeIn --------------------------------------------------------------------------------

void FadeIn::Start() {
    fadedin = false;
    for (Widget* w : gameObject()->GetComponentsInChildren<Widget>()) w->alpha = 0;
}

void FadeIn::Update() {
    if (fadedin) return;
    SetWidgetsVisible(gameObject(), true);
}

void FadeIn::SetWidgetsVisible(GameObject* object, bool) {
    if (!object) return;
    for (Widget* w : object->GetComponentsInChildren<Widget>()) {
        // Kept on the grid of hundredths, so that a hundred steps make exactly 1.
        float a = std::round((w->alpha + 0.01f) * 100.0f) / 100.0f;
        w->alpha = std::clamp(a, 0.0f, 1.0f);
        if (w->alpha >= 1.0f) fadedin = true;
    }
}

// ---- AdsShow -------------------------------------------------------------------------------

void AdsShow::describe(Fields& f) { f.handler("ShowAd", [this] { ShowAd(); }); }

void AdsShow::ShowAd() {
    AdProvider& ads = device().ads();
    if (ads.isLoaded()) ads.show();
}

CASTRA_REGISTER_COMPONENT(introCS)
CASTRA_REGISTER_COMPONENT(Slide)
CASTRA_REGISTER_COMPONENT(FadeIn)
CASTRA_REGISTER_COMPONENT(AdsShow)

} // namespace castra
