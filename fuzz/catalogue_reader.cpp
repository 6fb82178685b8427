// The catalogue reader must never crash, whatever the text holds; reading it as each of the
// three catalogues, and using every field of every record, only ever gives errors. Read as the
// unit catalogue, every slot of the training menu is either whole (a time above 0, a price of
// 0 or more) or refused with a reason, and a full queue of the whole slots is timed and priced
// without overflow.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "camp/catalogue.h"
#include "economy/training.h"

namespace {

void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void checkUnitSlots(const castra::Catalogue& units) {
    using namespace castra;
    std::array<int32_t, 12> indexes{}, times{};
    int32_t front = 0;
    for (int32_t n = 0; n < 12; ++n) {
        const UnitSlot slot = readUnitSlot(units, n);
        check(slot.usable == slot.problem.empty());
        if (!slot.usable) continue;
        check(slot.time > 0 && slot.cost >= 0);
        check(static_cast<size_t>(n) < units.size());
        indexes[static_cast<size_t>(n)] = 10;
        times[static_cast<size_t>(n)] = slot.time;
        if (front == 0) front = slot.time;
    }
    for (const float slid : {0.0f, 0.5f, 1.0f}) {
        const float left = queueMinutes(indexes, times, slid, front);
        check(left >= 0);
        int32_t h = -1, m = -1, s = -1;
        splitCountdown(left, slid, front, h, m, s);
        check(left > 0 ? h >= 0 && m >= 0 && m < 60 && s >= 0 && s <= 60 : h == -1);
        check(MenuUnit::crystalPrice(left).has_value());
    }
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
        if (kind == &kUnitCatalogue) checkUnitSlots(catalogue);
    }
    return 0;
}
