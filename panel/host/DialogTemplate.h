/*
 * Plain data handed by value to DialogHost's constructor; nothing here checks sizes, ids or fonts.
 */
#pragma once
#include "panel/host/Control.h"

#include <string>
#include <vector>

namespace panel::host {

struct DialogTemplate {
    std::string caption;
    int cxDu = 0;
    int cyDu = 0;
    std::string fontFace;
    int fontPoints = 8;
    std::vector<Control> controls;
};

}  // namespace panel::host
