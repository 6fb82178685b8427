#pragma once
// The competitions screen: the descriptions of the first four competitions of the
// competitions catalogue, in four labels.

#include <string>
#include <vector>

#include "camp/catalogue.h"
#include "platform/behaviour.h"
#include "state/classwide.h"

namespace castra {

class MenuCompetition : public Behaviour, public MenuCompetitionState {
    CASTRA_COMPONENT(MenuCompetition)
public:
    void describe(Fields& f) override;
    void Start() override;

    // The screen's buttons: it opens over the shop and closes again.
    void Open();
    void Close();

    std::string CompetitionsXML; // relative to the content folder
    Catalogue competitions;
    CatalogueRecord dictionary;
    std::vector<ObjRef> Descriptions; // competitionsNo labels, in list order
    ObjRef Screen;                    // what Open shows and Close hides
};

} // namespace castra
