// One picture a plug-in loads: its resource id, size, number of stacked pictures and how to draw it.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Picture {
    long id;
    std::string name;
    int width;
    int height;
    int frames;  // pictures stacked vertically (1 for a single picture)
    std::function<void(cairo_t*, int width, int height)> draw;
};

std::vector<Picture> reverbPictures();
std::vector<Picture> eqPictures();

}  // namespace artgen
