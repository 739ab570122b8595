/*
 * Forwards drawing calls to a wrapped CDrawContext and translates where the two sides differ.
 * Colours pass through one gamma table on the way in and another on the way out, and mode and
 * style numbers are mapped to the kit's. The base constructor rejects a null context, so the
 * forwarding methods use it unchecked. GPFOffscreenContext adds copying from an offscreen context
 * that it either borrows or creates itself, and it releases only one it created.
 */
#include "eq/gpf/gui/GPFDrawContext.h"

#include "eq/common/CommonResult.h"

#include <array>
#include <cmath>

namespace GenericPluginFramework {

namespace {

using GammaTable = std::array<uint8_t, 256>;

// Scales each channel to 0..1, applies the exponent and cuts the result to a whole number. 0 and
// 255 map to themselves; with exponent 0.81, 128 becomes 145.9 and is stored as 145.
GammaTable makeTable(double exponent) {
    GammaTable table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = uint8_t(255.0 * std::pow(c / 255.0, exponent));
    return table;
}

const GammaTable& toKitTable() {
    static const GammaTable table = makeTable(0.81);
    return table;
}

const GammaTable& fromKitTable() {
    // Only roughly the inverse of the other table, and both truncate, so a colour read back can
    // differ from the one set: 250 goes in as 250 and comes back as 248.
    static const GammaTable table = makeTable(1.22);
    return table;
}

// Alpha passes through unchanged; only the three colour channels are gamma-mapped.
CColor mapColor(const CColor& color, const GammaTable& table) {
    return CColor{table[color.red], table[color.green], table[color.blue], color.alpha};
}

// Every number other than 1 and 2 selects plain copying, so an unknown mode still draws.
CDrawMode kitDrawMode(long mode) {
    switch (mode) {
        case 1:
            return kOrMode;
        case 2:
            return kXorMode;
        default:
            return kCopyMode;
    }
}

}  // namespace

uint8_t GPFGammaToKit(uint8_t channel) {
    return toKitTable()[channel];
}

uint8_t GPFGammaFromKit(uint8_t channel) {
    return fromKitTable()[channel];
}

GPFDrawContext::GPFDrawContext(CDrawContext* c) : context(c) {
    if (!context) CommonThrow(CommonCode::OutOfMemory);
}

// Only drops the pointer; this class does not release the context. A derived class that owns it
// does so in its own destructor, which runs before this one.
GPFDrawContext::~GPFDrawContext() {
    context = nullptr;
}

void GPFDrawContext::MoveTo(const CPoint& point) {
    context->moveTo(point);
}
void GPFDrawContext::LineTo(const CPoint& point) {
    context->lineTo(point);
}
void GPFDrawContext::PolyLine(const CPoint* points, long count) {
    context->polyLine(points, count);
}
void GPFDrawContext::FillPolygon(const CPoint* points, long count) {
    context->fillPolygon(points, count);
}
void GPFDrawContext::DrawRect(const CRect& rect) {
    context->drawRect(rect);
}
void GPFDrawContext::FillRect(const CRect& rect) {
    context->fillRect(rect);
}

void GPFDrawContext::DrawArc(const CRect& rect, const CPoint& start, const CPoint& end) {
    context->drawArc(rect, start, end);
}

void GPFDrawContext::FillArc(const CRect& rect, const CPoint& start, const CPoint& end) {
    context->fillArc(rect, start, end);
}

void GPFDrawContext::DrawEllipse(const CRect& rect) {
    context->drawEllipse(rect);
}
void GPFDrawContext::FillEllipse(const CRect& rect) {
    context->fillEllipse(rect);
}

void GPFDrawContext::DrawPoint(const CPoint& point, const CColor& color) {
    context->drawPoint(point, mapColor(color, toKitTable()));
}

void GPFDrawContext::SetLineStyle(long style) {
    // Anything but the on-off dash is drawn solid, so no other style value reaches the kit.
    context->setLineStyle(style == kLineOnOffDash ? kLineOnOffDash : kLineSolid);
}
long GPFDrawContext::GetLineStyle() const {
    return context->getLineStyle();
}
void GPFDrawContext::SetLineWidth(long width) {
    context->setLineWidth(width);
}
long GPFDrawContext::GetLineWidth() const {
    return long(context->getLineWidth());
}

void GPFDrawContext::SetDrawMode(long mode) {
    const CDrawMode kit = kitDrawMode(mode);
    // Compares after mapping, so two numbers that mean the same kit mode, such as 0 and 7, cause
    // no second change.
    if (kit == context->getDrawMode()) return;
    context->setDrawMode(kit);
}

long GPFDrawContext::GetDrawMode() const {
    // This is the kit's own mode value, not mapped back to the numbers SetDrawMode takes.
    return context->getDrawMode();
}
void GPFDrawContext::SetClipRect(const CRect& rect) {
    context->setClipRect(rect);
}
void GPFDrawContext::GetClipRect(CRect& rect) const {
    context->getClipRect(rect);
}
void GPFDrawContext::ResetClipRect() {
    context->resetClipRect();
}
void GPFDrawContext::SetFillColor(const CColor& color) {
    context->setFillColor(mapColor(color, toKitTable()));
}
void GPFDrawContext::GetFillColor(CColor& color) const {
    color = mapColor(context->getFillColor(), fromKitTable());
}
void GPFDrawContext::SetFrameColor(const CColor& color) {
    context->setFrameColor(mapColor(color, toKitTable()));
}
void GPFDrawContext::GetFrameColor(CColor& color) const {
    color = mapColor(context->getFrameColor(), fromKitTable());
}
void GPFDrawContext::SetFontColor(const CColor& color) {
    context->setFontColor(mapColor(color, toKitTable()));
}
void GPFDrawContext::GetFontColor(CColor& color) const {
    color = mapColor(context->getFontColor(), fromKitTable());
}
void GPFDrawContext::SetFont(long font, long size) {
    context->setFont(font, size, 0);
}
long GPFDrawContext::GetStringWidth(const char* text) {
    // A null text measures 0, in line with DrawString, which draws nothing for it.
    return text ? context->getStringWidth(text) : 0;
}

void GPFDrawContext::DrawString(const char* text, const CRect& rect, bool opaque, long alignment) {
    if (text) context->drawString(text, rect, opaque, alignment);
}

long GPFDrawContext::GetMouseButtons() {
    return context->getMouseButtons();
}
void GPFDrawContext::GetMouseLocation(CPoint& point) {
    context->getMouseLocation(point);
}
bool GPFDrawContext::WaitDoubleClick() {
    return context->waitDoubleClick();
}
void* GPFDrawContext::GetWindow() const {
    return context->getWindow();
}
void GPFDrawContext::SetWindow(void* window) {
    context->setWindow(window);
}
void GPFDrawContext::GetPenLocation(CPoint& point) const {
    context->getPenLocation(point);
}
void GPFDrawContext::GetOffsetScreen(CPoint& point) const {
    point = context->getOffsetScreen();
}
void GPFDrawContext::GetOffset(CPoint& point) const {
    point = context->getOffset();
}
void GPFDrawContext::ToKitColor(CColor& out, const CColor& color) const {
    out = mapColor(color, toKitTable());
}
void GPFDrawContext::FromKitColor(CColor& out, const CColor& color) const {
    out = mapColor(color, fromKitTable());
}

// ---------------------------------------------------------------------------------------------

GPFOffscreenContext::GPFOffscreenContext(COffscreenContext* o) : GPFDrawContext(o), offscreen(o) {}

namespace {
// A free function because it has to run inside the base class's initialiser, before the object's
// own members exist. It checks its arguments before using parent, and it converts the background
// itself because the kit's constructor is called directly, without the wrapper's colour mapping.
COffscreenContext* makeOffscreen(CDrawContext* parent, long width, long height, const CColor& background) {
    if (!parent || width <= 0 || height <= 0) CommonThrow(CommonCode::OutOfMemory);
    CColor kit{GPFGammaToKit(background.red), GPFGammaToKit(background.green), GPFGammaToKit(background.blue),
               background.alpha};
    auto* offscreen = new COffscreenContext(parent->getFrame(), width, height, kit);
    if (!offscreen->getSurface()) {
        // The reference must be given up before the throw, as no wrapper exists yet that could
        // release it.
        offscreen->forget();
        CommonThrow(CommonCode::OutOfMemory);
    }
    return offscreen;
}
}  // namespace

GPFOffscreenContext::GPFOffscreenContext(CDrawContext* parent, long width, long height,
                                         const CColor& background)
    : GPFDrawContext(makeOffscreen(parent, width, height, background)), owns(true) {
    // The downcast holds because makeOffscreen returned a COffscreenContext, which the base class
    // keeps as a plain CDrawContext pointer.
    offscreen = static_cast<COffscreenContext*>(context);
}

// A borrowed context is left to its owner; one made by the creating constructor loses the
// reference that constructor took. The base destructor runs afterwards and only clears its
// pointer, so it never touches the released context.
GPFOffscreenContext::~GPFOffscreenContext() {
    if (owns && offscreen) offscreen->forget();
    offscreen = nullptr;
}

void GPFOffscreenContext::CopyFrom(CDrawContext* target, const CRect& rect, const CPoint& offset) {
    if (target) offscreen->copyFrom(target, rect, offset);
}

void GPFOffscreenContext::Transfer(CDrawContext* target, long left, long top, long right, long bottom,
                                   long sourceX, long sourceY) {
    // The four numbers are the edges of the target rectangle, not a position and a size: 10, 10,
    // 30, 20 covers 20 by 10 pixels. A null target makes the call do nothing, as in CopyFrom.
    if (target) offscreen->transfer(target, CRect(left, top, right, bottom), CPoint(sourceX, sourceY));
}

long GPFOffscreenContext::GetWidth() const {
    return offscreen->getWidth();
}
long GPFOffscreenContext::GetHeight() const {
    return offscreen->getHeight();
}

}  // namespace GenericPluginFramework
