#include "ui/competitions.h"

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/texts.h"
#include "platform/ui.h"

namespace castra {

void MenuCompetition::describe(Fields& f) {
    f.field("CompetitionsXML", CompetitionsXML);
    f.refs("Descriptions", Descriptions);
    f.ref("Screen", Screen);
    f.handler("Open", [this] { Open(); });
    f.handler("Close", [this] { Close(); });
}

// The catalogue is read, then the labels are filled. A label whose competition is missing, or
// has no description, is left empty, with a log line; when the reading fails the labels keep
// what they show.
void MenuCompetition::Start() {
    CatalogueError err;
    if (!readCatalogueFile(engine().contentPath(CompetitionsXML), kCompetitionCatalogue, competitions, err)) {
        debugLog("MenuCompetition: " + err.message);
        return;
    }
    for (int32_t index = 0; index < competitionsNo; ++index) {
        const auto i = static_cast<size_t>(index);
        Label* label = i < Descriptions.size() && Descriptions[i] ? Descriptions[i]->GetComponent<Label>() : nullptr;
        const std::string* text = i < competitions.size() ? competitions.records[i].find("Description") : nullptr;
        if (!text)
            debugLog("MenuCompetition: " + competitions.name +
                     (i < competitions.size() ? ", record " + std::to_string(index) + " has no \"Description\""
                                              : " holds no record " + std::to_string(index)) +
                     "; its label stays empty");
        if (label) label->text = text ? catalogueText("competition", i, "Description", *text) : "";
    }
}

void MenuCompetition::Open() {
    if (GameObject* s = Screen.get()) s->SetActive(true);
}
void MenuCompetition::Close() {
    if (GameObject* s = Screen.get()) s->SetActive(false);
}

CASTRA_REGISTER_COMPONENT(MenuCompetition)

} // namespace castra
