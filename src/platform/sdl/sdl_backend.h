#pragma once
// The window backend: SDL2 window and renderer, input, SDL_mixer sound, SDL_ttf text.

#include <memory>
#include <string>

#include "platform/backend.h"

namespace castra {

struct SdlOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    // Draw into an offscreen surface with the software renderer (screenshots, no display).
    bool offscreen = false;
    std::string contentDir, generatedDir;
};

// Opens the window. Null with a one-line reason when there is no display.
std::unique_ptr<Backend> makeSdlBackend(const SdlOptions& options, std::string& error);

// Writes the last presented frame of an SDL backend to a PNG file.
bool saveScreenshot(Backend& backend, const std::string& path, std::string& error);

} // namespace castra
