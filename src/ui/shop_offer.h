#pragma once
// One building offer of the shop: its card shows the kind's name, description and price as the
// building catalogue holds them, and its button buys the kind from the camp builder and then
// closes the shop so that the new building can be steered into place.

#include <cstdint>
#include <string>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace castra {

class ShopOffer : public Behaviour {
    CASTRA_COMPONENT(ShopOffer)
  public:
    void describe(Fields& f) override;
    void Start() override;

    // The offer's button: BuildingCreator.OnBuild<kind>, then MainMenu.OnCloseShopToBuild (which
    // does nothing when the purchase was refused: the refusal has closed the shop itself).
    void Buy();

    int32_t kind = 0;         // building kind 0 to 4
    Ref<Label> NameLb;        // the catalogue's "Name"
    Ref<Label> DescriptionLb; // its "Description"
    Ref<Label> PriceLb;       // its "ResCost"
    ObjRef BuildingCreatorOb; // the camp builder; the object named "BuildingCreator" when empty
    ObjRef UIAnchor;          // the object carrying MainMenu; the scene's MainMenu when empty

    // Fills the labels from the catalogue record of the kind. False (and a log line) when the
    // catalogue or the record cannot be read; the labels then keep the scene's texts.
    bool fillFromCatalogue();
};

// A label that shows another label's text (after a prefix), every frame: the shop repeats the
// message line and the soldier counters, which its screen covers.
class LabelMirror : public Behaviour {
    CASTRA_COMPONENT(LabelMirror)
  public:
    void describe(Fields& f) override;
    void Update() override;

    void Start() override;

    Ref<Label> Source;
    std::string prefix;
    std::string prefixKey; // when set, the prefix is this key's text in the game's language
};

// A label that shows the mana in store after its caption, every frame: the training's blue
// prices are mana to have in store.
class StoreLabel : public Behaviour {
    CASTRA_COMPONENT(StoreLabel)
  public:
    void describe(Fields& f) override;
    void Start() override;
    void Update() override;

    std::string prefixKey; // the caption's key
    ObjRef StatsObj;       // the resource keeper; the object named "Stats" when empty

  private:
    std::string caption_;
};

// A backdrop behind a label's text: its panel shows only while the label says something, and
// is about as wide as what it says, so that a message reads over any ground. A text longer than
// its label's box is wrapped there onto more lines: the backdrop is then the box's width (and
// its padding) and one line taller for each line more, about the same middle.
class TextBackdrop : public Behaviour {
    CASTRA_COMPONENT(TextBackdrop)
  public:
    void describe(Fields& f) override;
    void Update() override;

    // How many lines a text of `chars` characters at `fontSize` takes in a box `boxWidth`
    // reference pixels wide, and about how wide its longest line is.
    static int lines(size_t chars, float fontSize, float boxWidth);
    static float lineWidth(size_t chars, float fontSize, float boxWidth);

    Ref<Label> Source;
    float padding = 40; // reference pixels added to the text's width
    float maxWidth = 1040;

  private:
    bool remembered_ = false;
    float ownHeight_ = 0, ownY_ = 0;
};

} // namespace castra
