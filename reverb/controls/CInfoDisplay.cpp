/*
 * Holds a fixed set of text rows and paints them over a background picture. SetLine and ClearLines
 * mark the control dirty when they change the stored rows; draw then paints all rows and takes the
 * mark away. While an offscreen exists, draw composes there and copies the finished picture to the
 * screen in one step; otherwise it paints straight into the given context.
 */
#include "reverb/controls/CInfoDisplay.h"

#include "reverb/controls/ControlSupport.h"

#include <algorithm>

namespace Kelmora::GUI {

namespace {

// Used when no settings are given: one line of zero characters, so SetLine cuts any text to
// nothing and the display stays blank.
const CInfoDisplay::Settings kFallback{1, 0, 0, 1, kBlackCColor, kNormalFontSmall, 0};

}  // namespace

CInfoDisplay::CInfoDisplay(const Settings* settings, const CRect& r, CControlListener* l, long t,
                           CBitmap* background)
    : CControl(r, l, t, background) {
    const Settings& s = settings ? *settings : kFallback;
    lineCount = std::max<int32_t>(1, s.lineCount);
    charactersPerLine = std::max<int32_t>(0, s.charactersPerLine);
    fontSize = std::max<int32_t>(1, s.fontSize);
    lineSpacing = s.lineSpacing;
    font = s.font;
    fontStyle = s.fontStyle;
    fontColour = s.fontColour;
    lineWidth = int32_t(r.width());
    lines.assign(size_t(lineCount), std::string());
    alignments.assign(size_t(lineCount), kCenterText);
}

CInfoDisplay::~CInfoDisplay() {
    ReleaseOffscreen(offscreen);
}

// Alignments stay as they were; the next SetLine that stores something lowers the flag again.
void CInfoDisplay::ClearLines() {
    if (cleared) return;
    for (std::string& line : lines) line.clear();
    cleared = true;
    setDirty(true);
}

void CInfoDisplay::SetLine(int line, const std::string& text, int alignment) {
    if (line < 0 || line >= lineCount) return;
    const std::string cut = text.substr(0, size_t(charactersPerLine));
    // Compares after the cut: at five characters per line, "Reverb" becomes "Rever" and matches a
    // stored "Rever".
    if (cut == lines[size_t(line)]) return;
    lines[size_t(line)] = cut;
    alignments[size_t(line)] = alignment;
    cleared = false;
    setDirty(true);
}

std::string CInfoDisplay::GetLine(int line) const {
    if (line < 0 || line >= lineCount) return {};
    return lines[size_t(line)];
}

int CInfoDisplay::GetAlignment(int line) const {
    return line < 0 || line >= lineCount ? 0 : int(alignments[size_t(line)]);
}

void CInfoDisplay::draw(CDrawContext* context) {
    CDrawContext* target = offscreen ? static_cast<CDrawContext*>(offscreen) : context;
    target->setFont(font, fontSize, fontStyle);
    target->setFontColor(fontColour);
    const CCoord lineHeight = fontSize + lineSpacing;
    CRect area(0, 0, size.width(), size.height());
    CRect lineRect(0, 0, lineWidth, lineHeight);
    // The offscreen has its origin at the control's corner; without it, both rectangles must move
    // to the control's place on the screen.
    if (!offscreen) {
        area = size;
        lineRect.offset(size.left, size.top);
    }
    drawPicture(pBackground, target, area, backOffset);
    for (int32_t i = 0; i < lineCount; ++i) {
        target->drawString(lines[size_t(i)].c_str(), lineRect, false, alignments[size_t(i)]);
        // With font size 12 and spacing 2, the rows start at 0, 14, 28 and so on.
        lineRect.offset(0, lineHeight);
    }
    if (offscreen) offscreen->copyFrom(context, size);
    setDirty(false);
}

bool CInfoDisplay::attached(CView* parent) {
    CControl::attached(parent);
    RemakeOffscreen(offscreen, *this);
    return true;
}

bool CInfoDisplay::removed(CView* parent) {
    ReleaseOffscreen(offscreen);
    CControl::removed(parent);
    return true;
}

}  // namespace Kelmora::GUI
