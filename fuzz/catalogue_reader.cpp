// The catalogue reader must never crash, whatever the text holds; reading it as each of the
// three catalogues, and using every field of every record, only ever gives errors.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "camp/catalogue.h"

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    for (const CatalogueKind* kind : {&kBuildingCatalogue, &kUnitCatalogue, &kCompetitionCatalogue}) {
        Catalogue catalogue;
        CatalogueError error;
        const bool ok = readCatalogue(xml, *kind, "fuzz.xml", catalogue, error);
        check(ok != error.failed());
        check(ok || !error.message.empty());
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            const CatalogueRecord& record = catalogue.records[i];
            check(record.index == i);
            check(record.fields.size() <= kind->keptNames.size());
            for (const std::string_view name : kind->keptNames) {
                CatalogueError use;
                requireText(record, name, use);
                check(use.failed() == (record.find(name) == nullptr));
                requireInt(record, name, use);
            }
            CatalogueError use;
            paidInGold(record, 30, use);
            requireResCost(record, use);
        }
        CatalogueError beyond;
        check(catalogue.at(catalogue.size(), beyond) == nullptr && beyond.failed());
    }
    return 0;
}
