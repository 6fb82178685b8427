#include "platform/sdl/sdl_backend.h"

namespace castra {

std::unique_ptr<Backend> makeSdlBackend(const SdlOptions&, std::string& error) {
    error = "the window is not built yet; run with --headless";
    return nullptr;
}

bool saveScreenshot(Backend&, const std::string&, std::string& error) {
    error = "screenshots need the window backend";
    return false;
}

} // namespace castra
