#pragma once
// The widget toolkit: screen-space widgets laid out on a 1280 x 720 reference screen and
// scaled with the screen's height. Later widgets in a scene are drawn over earlier ones;
// `order` lifts a widget over the rest.

#include <functional>
#include <limits>
#include <string>

#include "platform/object.h"

namespace castra {

class Widget : public Component {
public:
    static constexpr float kRefWidth = 1280, kRefHeight = 720;

    void describe(Fields& f) override;

    // Offset from the anchor in reference pixels (+x right, +y down) and size.
    float x = 0, y = 0, width = 100, height = 40;
    // "center", "top", "bottom", "left", "right", "topleft", "topright", "bottomleft", "bottomright"
    std::string anchor = "center";
    float alpha = 1;   // opacity 0..1
    int order = 0;     // higher is drawn over lower
    bool raycastTarget = true; // stops taps from reaching what lies below

    // A dialog the game shows by itself (advice on a timer or a game event, a battle's
    // results, a hint that follows a purchase) takes no tap in its first half second: a finger
    // already on its way to what was there must not close it unread. Counted in game time,
    // which moves only while frames run (never while the game is paused or hidden) and is
    // played back exactly by a replay.
    static constexpr double kUnaskedGuard = 0.5;
    // The game time at which the game last showed this widget's dialog by itself.
    double shownUnaskedAt = -std::numeric_limits<double>::infinity();

    // Pixels per reference pixel: the 1280 x 720 layout fits the screen whole, whatever its
    // shape (a 4:3 tablet scales by its width, a wide phone by its height).
    static float uiScale(float screenW, float screenH) {
        float kx = screenW / kRefWidth, ky = screenH / kRefHeight;
        return kx < ky ? kx : ky;
    }
    // How the widgets meet a screen of screenW x screenH pixels with `density` pixels a point.
    // The 1280 x 720 layout is scaled to fit the screen whole; on a screen held in the hand
    // (its short side under 500 points) no text is smaller than 11 points and no button
    // smaller than 44 points a side, however small the scaled layout would make them.
    struct Sizing {
        float scale = 1;     // pixels per reference pixel
        float minText = 0;   // the least size of a text, in pixels (0: none)
        float minTarget = 0; // the least side of a button, in pixels (0: none)
    };
    static constexpr float kHandheldShortSide = 500, kMinTextPoints = 11, kMinTargetPoints = 44;
    static Sizing sizing(float screenW, float screenH, float density);

    // The widget's rectangle on a screen of the given size, in pixels (at the density of the
    // engine's screen). A widget grown to its least sizes grows away from its anchor.
    Rect screenRect(float screenW, float screenH) const;
    // The size of the widget's text in pixels on such a screen (0 when it shows none).
    float textPixels(float screenW, float screenH) const;
    bool visible() const;
    // The anchor as fractions of the screen (0,0 top-left).
    static bool anchorFraction(const std::string& anchor, float& fx, float& fy);

protected:
    // The size of the widget's text in reference pixels (0: none), and whether it is a target
    // for a finger.
    virtual float referenceTextSize() const { return 0; }
    virtual bool fingerTarget() const { return false; }

private:
    float density() const;
};

// An image: a picture or a plain coloured rectangle.
class Panel : public Widget {
    CASTRA_COMPONENT(Panel)
public:
    void describe(Fields& f) override;
    std::string texture;
    Colour colour;
};

class Label : public Widget {
    CASTRA_COMPONENT(Label)
public:
    Label() { raycastTarget = false; }
    void describe(Fields& f) override;
    void onLoaded() override;
    std::string text;
    // When set, the text is this key's entry in the game's text table, in the game's language.
    std::string textKey;
    float fontSize = 24;
    Colour colour{0.1f, 0.08f, 0.05f, 1};
    std::string align = "center"; // left, center, right

protected:
    float referenceTextSize() const override { return fontSize; }
};

class ProgressBar : public Widget {
    CASTRA_COMPONENT(ProgressBar)
public:
    void describe(Fields& f) override;
    float value = 0; // 0..1
    Colour fillColour{0.85f, 0.65f, 0.2f, 1};
    Colour backColour{0.2f, 0.15f, 0.1f, 0.8f};
};

class Slider : public Widget {
    CASTRA_COMPONENT(Slider)
public:
    void describe(Fields& f) override;
    float value = 0, minValue = 0, maxValue = 1;
    Colour fillColour{0.85f, 0.65f, 0.2f, 1};
    Colour backColour{0.2f, 0.15f, 0.1f, 0.8f};
    float normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
};

// A button bound to a public handler: "Class.Handler" (the first active behaviour of that
// class in the scene) or "Object:Class.Handler" (the behaviour on the named object).
class Button : public Widget {
    CASTRA_COMPONENT(Button)
public:
    void describe(Fields& f) override;
    void onLoaded() override;
    std::string onClick;
    std::string texture;
    std::string text;
    std::string textKey; // as a Label's
    float fontSize = 22;
    Colour colour;
    bool interactable = true;
    // Drawn as disabled, yet still pressed: its handler explains why nothing can be done.
    bool dimmed = false;

    // Runs the bound handler; false when nothing is bound or it cannot be found.
    bool press();
    // Code may bind a handler directly instead of by name.
    std::function<void()> onClickFn;

protected:
    float referenceTextSize() const override { return text.empty() ? 0 : fontSize; }
    bool fingerTarget() const override { return true; }
};

// The dialog has just been shown by the game's own doing, not by the player's tap: it and
// every widget in it take no tap for the guard's time from now.
void guardTaps(GameObject* dialog);
// Seconds for which a tap on the widget is still refused, by its own guard or that of a dialog
// it sits in (0: it takes taps).
double tapGuardLeft(const Widget& w);

// Splits "Object:Class.Handler" or "Class.Handler". False when malformed.
bool parseHandlerBinding(const std::string& text, std::string& object, std::string& cls, std::string& handler);

} // namespace castra
