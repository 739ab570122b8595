/*
 * Keeps its own copy of the text, so the caller's string may go away afterwards; snprintf cuts
 * what doesn't fit and still ends it with a null.
 */
#include "reverb/controls/CLabel.h"

#include <cstdio>

namespace Kelmora::GUI {

CLabel::CLabel(const CRect& r, const char* t) : CParamDisplay(r, nullptr, 0) {
    if (t) std::snprintf(text, sizeof text, "%s", t);
}

CLabel::~CLabel() = default;

void CLabel::SetText(const char* t) {
    if (!t) return;
    std::snprintf(text, sizeof text, "%s", t);
    setDirty(true);
}

void CLabel::draw(CDrawContext* context) {
    drawText(context, text);
}

}  // namespace Kelmora::GUI
