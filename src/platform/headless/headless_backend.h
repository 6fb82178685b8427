#pragma once
// No window, no pixels, no sound: a virtual clock that advances exactly 1/60 s a frame.

#include "platform/backend.h"

namespace castra {

class HeadlessBackend : public Backend {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    HeadlessBackend(int screenW = 1280, int screenH = 720) : w_(screenW), h_(screenH) {}
    bool headless() const override { return true; }
    double now() override { return static_cast<double>(frames_) * kFrame; }
    double beginFrame() override {
        ++frames_;
        return kFrame;
    }
    void pollEvents(Engine&) override {}
    bool wantsDrawing() const override { return false; }
    void present(const DrawList&) override {}
    AudioBackend& audio() override { return audio_; }
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }
    void setScreen(int w, int h) {
        w_ = w;
        h_ = h;
    }
    // A phone's screen: 844 x 390 points at 3 pixels a point is setScreen(2532, 1170), setDensity(3).
    float pixelsPerPoint() const override { return density_; }
    void setDensity(float pixelsPerPoint) { density_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1; }
    NullAudio& nullAudio() { return audio_; }

private:
    long frames_ = 0;
    int w_, h_;
    float density_ = 1;
    NullAudio audio_;
};

} // namespace castra
