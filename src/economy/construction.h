#pragma once
// The construction timer on a construction site: its bar fills in progress steps over the
// building's time, the countdown and the jewel price are shown, jewels finish it at once, and
// when the bar is full the building is shown and counted and the site goes.
//
// A finished site hands its building on to the rooms above the economy: the camp builder and
// the building's selector take it into the camp, its BuildingDetails starts counting its
// strength, and a finished stable's horsemen go to the army manager. These are the rooms'
// own objects, so the site includes their headers.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"

namespace castra {

class Label;
class ProgressBar;
class Sprite;
class Stats;
class TextMesh;

// The widget's name, since the timer's own ProgressBar operation hides it inside the class.
using ProgressBarWidget = ProgressBar;

class ConstructionSelector : public Behaviour {
    CASTRA_COMPONENT(ConstructionSelector)
public:
    void describe(Fields& f) override;
    void Start() override;
    void FixedUpdate() override;

    void ProgressBar();
    void UpdatePrice(int32_t remaining);
    void UpdateTimeCounter(int32_t remaining);
    void UpdateTimeLabel();
    // Pays the jewel price and fills the bar; the next progress step completes the building.
    void Finish();

    // The bar's value, 0 to 1 (1 when there is no bar).
    float barValue() const;
    // The jewel price of a kind: 2 for a tent, 4 for a house, 6 for a stable, else 1.
    static int32_t jewelPrice(int32_t kind);
    // The countdown text for whole hours, minutes and seconds; "" when all are 0 or less
    // (the label then keeps its text).
    static std::string timeText(int32_t hours, int32_t minutes, int32_t seconds);

    ObjRef buildingCreator;
    bool inConstruction = true;
    float progTime = 0.57f;
    float progCounter = 0;
    int32_t buildingTime = 1; // minutes
    ObjRef gameManager;
    int32_t remainingTime = 1;
    ObjRef Price;
    ObjRef StatsObjObj;
    Ref<Stats> StatsObjObjCo;
    int32_t priceno = 0;
    int32_t storageIncrease = 0;
    int32_t constructionIndex = -1;
    ObjRef ProgressBarObj;
    ObjRef BuildingsGroup;
    std::string buildingType;
    Ref<TextMesh> TimeCounterLb;
    int32_t hours = 0, minutes = 0, seconds = 0;
    ObjRef SoundFXOb;
    // The bar is drawn in the world: a fill sprite whose width follows the value.
    Ref<Sprite> BarFill;
    float barWidth = 200;

private:
    ProgressBarWidget* bar() const;
    void setBar(float v);
    void complete();
    void sound(const char* what);
    float value_ = 0; // when the site has no bar object
};

// The jewel button of a construction site: a tap on it pays to finish.
class ConstructionFinishButton : public Behaviour {
    CASTRA_COMPONENT(ConstructionFinishButton)
public:
    void describe(Fields& f) override;
    void OnTap() override;
    Ref<ConstructionSelector> construction;
};

} // namespace castra
