// The campaign stage reader must never crash, whatever the file holds; whatever it accepts is a
// stage, a turn and a fingerprint in range, written back as a text it reads to the same record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/stage_file.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace castra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StageRecord r{CampaignStage::NextTurn, 12, 42};
    const StageRecord before = r;
    std::string why;
    if (!readStageText(text, r, why)) {
        check(r == before && !why.empty());
        return 0;
    }
    const int32_t stage = static_cast<int32_t>(r.stage);
    check(stage >= 0 && stage <= 3 && r.turn >= 1 && r.turn <= 12);
    check(text.size() <= kStageFileMaxBytes);
    const std::string again = buildStageText(r);
    StageRecord back;
    check(readStageText(again, back, why) && back == r);
    return 0;
}
