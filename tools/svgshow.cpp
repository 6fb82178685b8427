// svgshow: renders SVG pictures the way the game loads them (SDL2_image, NanoSVG) and writes
// one PNG. With several pictures it lays them out as a contact sheet.
//
//   svgshow [options] OUT.png FILE.svg [FILE.svg ...]
//     --scale F     draw every picture at F times its own size (default 1)
//     --cols N      pictures per row of the sheet (default: about a square sheet)
//     --cell WxH    size of one cell; pictures larger than it are shrunk to fit
//     --bg RRGGBB   background colour (default: a grey checker board)
//     --pad N       gap between cells in pixels (default 8)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Decodes the options, then loads every picture into memory before any drawing, because the
// default cell size comes from the widest and the tallest of them. The sheet size follows from
// cell size, gap and column count. Each picture is then blended, centred in its cell, over the
// prepared background, row by row in command line order, and the sheet is saved last. A load, blit
// or save failure ends the run with 1, and refused arguments or an oversized sheet end it with 2.
// Surfaces are held by a smart pointer, so the early returns free them too.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Options {
    float scale = 1.0f;
    // Zero means not set here and for the cell size; main then works the value out from the
    // pictures.
    int cols = 0;
    int cellW = 0, cellH = 0;
    bool checker = true;
    Uint8 bg[3] = {0, 0, 0};
    int pad = 8;
    std::string out;
    std::vector<std::string> files;
};

int usage(const char* why) {
    std::fprintf(stderr, "svgshow: %s\nusage: svgshow [--scale F] [--cols N] [--cell WxH] "
                         "[--bg RRGGBB] [--pad N] OUT.png FILE.svg...\n", why);
    return 2;
}

// The first argument that is not an option becomes the output and later ones the inputs, so
// options may stand before, between or after them. On false, o may be partly filled.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also makes the loop skip it. Gives null when
        // the option is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--scale") {
            const char* v = next();
            if (!v) return false;
            o.scale = std::strtof(v, nullptr);
            // Written as a negated range test so that NaN, which fails every comparison, is
            // refused too.
            if (!(o.scale > 0.0f && o.scale <= 16.0f)) return false;
        } else if (a == "--cols") {
            const char* v = next();
            if (!v) return false;
            o.cols = std::atoi(v);
            if (o.cols < 1) return false;
        } else if (a == "--cell") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.cellW, &o.cellH) != 2) return false;
            if (o.cellW < 1 || o.cellH < 1 || o.cellW > 8192 || o.cellH > 8192) return false;
        } else if (a == "--bg") {
            const char* v = next();
            unsigned rgb = 0;
            if (!v || std::sscanf(v, "%6x", &rgb) != 1) return false;
            o.checker = false;
            // The casts keep the low eight bits: 336699 gives 33, then 3366 cut to 66, then 99
            // (all hex).
            o.bg[0] = static_cast<Uint8>(rgb >> 16);
            o.bg[1] = static_cast<Uint8>(rgb >> 8);
            o.bg[2] = static_cast<Uint8>(rgb);
        } else if (a == "--pad") {
            const char* v = next();
            if (!v) return false;
            o.pad = std::clamp(std::atoi(v), 0, 256);
        } else if (o.out.empty()) {
            o.out = a;
        } else {
            o.files.push_back(a);
        }
    }
    return !o.out.empty() && !o.files.empty();
}

// Loads an SVG at its own size times scale, as the game does with IMG_LoadSizedSVG_RW.
Surface loadSvg(const std::string& path, float scale) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    Surface natural(IMG_LoadSizedSVG_RW(rw, 0, 0));
    // A failed load leaves here as well, returning the null surface.
    if (!natural || scale == 1.0f) {
        SDL_RWclose(rw);
        return natural;
    }
    // At least 1, since a size of 0 asks the loader for the picture's own size: 3 pixels at scale
    // 0.1 round to 0 and become 1.
    int w = std::max(1, static_cast<int>(std::lround(natural->w * scale)));
    int h = std::max(1, static_cast<int>(std::lround(natural->h * scale)));
    // The first load has read through the stream, so it must be rewound before the second render.
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    Surface sized(IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    return sized;
}

void fillBackground(SDL_Surface* s, const Options& o) {
    if (!o.checker) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, o.bg[0], o.bg[1], o.bg[2], 255));
        return;
    }
    const int sq = 16;
    Uint32 light = SDL_MapRGBA(s->format, 150, 150, 150, 255);
    Uint32 dark = SDL_MapRGBA(s->format, 120, 120, 120, 255);
    for (int y = 0; y < s->h; y += sq)
        for (int x = 0; x < s->w; x += sq) {
            SDL_Rect r{x, y, sq, sq};
            // Parity of column plus row picks the shade: (16, 0) sums to 1 and is dark, (16, 16)
            // sums to 2 and is light. SDL clips squares that cross the edge.
            SDL_FillRect(s, &r, ((x / sq + y / sq) % 2) ? dark : light);
        }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return usage("bad arguments");

    std::vector<Surface> pics;
    int maxW = 1, maxH = 1;
    for (const auto& f : o.files) {
        Surface s = loadSvg(f, o.scale);
        if (!s) {
            std::fprintf(stderr, "svgshow: cannot load %s: %s\n", f.c_str(), IMG_GetError());
            return 1;
        }
        maxW = std::max(maxW, s->w);
        maxH = std::max(maxH, s->h);
        pics.push_back(std::move(s));
    }

    int cellW = o.cellW > 0 ? o.cellW : maxW;
    int cellH = o.cellH > 0 ? o.cellH : maxH;
    int n = static_cast<int>(pics.size());
    // Five pictures give a root of about 2.24, so 3 columns and, rounding up, 2 rows.
    int cols = o.cols > 0 ? o.cols : std::max(1, static_cast<int>(std::ceil(std::sqrt(n))));
    cols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    // One gap follows each cell and one more leads: 3 columns of 100 with a gap of 8 make 332.
    long sheetW = static_cast<long>(cols) * (cellW + o.pad) + o.pad;
    long sheetH = static_cast<long>(rows) * (cellH + o.pad) + o.pad;
    if (sheetW > 16384 || sheetH > 16384) return usage("contact sheet larger than 16384 pixels");

    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(sheetW),
                                                 static_cast<int>(sheetH), 32,
                                                 SDL_PIXELFORMAT_RGBA32));
    if (!sheet) {
        std::fprintf(stderr, "svgshow: %s\n", SDL_GetError());
        return 1;
    }
    fillBackground(sheet.get(), o);

    for (int i = 0; i < n; ++i) {
        SDL_Surface* p = pics[static_cast<size_t>(i)].get();
        // Blending lets the background show through transparent parts.
        SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
        // The 1.0 stops small pictures from being enlarged. A 200x50 picture in a 100x100 cell
        // gets min(1, 0.5, 2) = 0.5 and is drawn at 100x25.
        float fit = std::min({1.0f, static_cast<float>(cellW) / static_cast<float>(p->w),
                              static_cast<float>(cellH) / static_cast<float>(p->h)});
        int w = std::max(1, static_cast<int>(static_cast<float>(p->w) * fit));
        int h = std::max(1, static_cast<int>(static_cast<float>(p->h) * fit));
        int cx = o.pad + (i % cols) * (cellW + o.pad);
        int cy = o.pad + (i / cols) * (cellH + o.pad);
        SDL_Rect dst{cx + (cellW - w) / 2, cy + (cellH - h) / 2, w, h};
        int rc = (w == p->w && h == p->h) ? SDL_BlitSurface(p, nullptr, sheet.get(), &dst)
                                          : SDL_BlitScaled(p, nullptr, sheet.get(), &dst);
        if (rc != 0) {
            std::fprintf(stderr, "svgshow: blit failed: %s\n", SDL_GetError());
            return 1;
        }
    }

    if (IMG_SavePNG(sheet.get(), o.out.c_str()) != 0) {
        std::fprintf(stderr, "svgshow: cannot write %s: %s\n", o.out.c_str(), IMG_GetError());
        return 1;
    }
    return 0;
}
