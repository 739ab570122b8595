/*
 * Draws a horizontal level meter with a peak marker, and a pair of faders whose parameters depend
 * on each other. The meter takes amplitudes in SetLevel, turns them into positions and patches
 * only the changed columns of an offscreen picture, which is later copied to the screen; Prepare
 * has to build that picture first. For the faders, a press starts a drag that later update calls
 * follow, and a coupling object hears of each change so it can adjust the partner values. The two
 * creation functions build a control, register it with the editor and drop their own reference.
 */
#include "eq/gpf/gui/GPFMeters.h"

#include "eq/common/CommonDateTime.h"
#include "eq/common/CommonNumbers.h"
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/gpf/gui/GPFPictureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace GenericPluginFramework {

// Each of the six stretches between edges takes a sixth of the length, however many decibels it
// spans, so the loud end gets more room. For -18 dB the stretch from -24 to -12 is number 3, the
// fraction is 0.5, and the position is 3.5 / 6, about 0.583.
float GPFMeterIndex::ToPosition(float db) const {
    static constexpr float kEdges[] = {-96.f, -48.f, -36.f, -24.f, -12.f, -6.f, 0.f};
    // Written as a negated comparison so that a NaN level also lands at 0.
    if (!(db > kEdges[0])) return 0.f;
    if (db >= kEdges[6]) return 1.f;
    for (int segment = 0; segment < 6; ++segment) {
        if (db <= kEdges[segment + 1]) {
            const float fraction = (db - kEdges[segment]) / (kEdges[segment + 1] - kEdges[segment]);
            return std::clamp((float(segment) + fraction) / 6.f, 0.f, 1.f);
        }
    }
    return 1.f;
}

// ---------------------------------------------------------------------------------------------

GPFMeterHorizontal::GPFMeterHorizontal(const CRect& r, const long* tags, long count, int32_t peak,
                                       long marker, const GPFMeterIndex* s)
    : GPFMultiControl(r, tags, count),
      scale(s ? s->Clone() : new GPFMeterIndex()),
      width(r.width()),
      height(r.height()),
      peakParameter(peak),
      markerWidth(marker),
      clock(&CommonTimerNowMicroseconds) {
    SetDoubleClickEnabled(0);
    // All three times start from one reading, so the first SetLevel measures from here and not
    // from an unset time.
    now = lastUpdate = peakTime = clock();
}

// The contexts are counted objects released with forget; they are still null when Prepare never
// got that far.
GPFMeterHorizontal::~GPFMeterHorizontal() {
    for (COffscreenContext* context : {composite, lit, dark})
        if (context) context->forget();
}

// Times are in microseconds. They restart with the new clock because readings of two clocks cannot
// be subtracted from each other; an empty function goes back to the system timer.
void GPFMeterHorizontal::SetClock(GPFMeterClock c) {
    clock = c ? std::move(c) : GPFMeterClock(&CommonTimerNowMicroseconds);
    now = lastUpdate = peakTime = clock();
}

bool GPFMeterHorizontal::Prepare(CFrame* frame, CBitmap* litPicture, CBitmap* darkPicture,
                                 const CPoint& cut) {
    if (!frame || !litPicture || !darkPicture) return false;
    composite = new COffscreenContext(frame, width, height);
    lit = new COffscreenContext(frame, width, height);
    dark = new COffscreenContext(frame, width, height);
    // A context without a surface cannot be drawn on. The three contexts stay in their members
    // after a failure and the destructor releases them.
    if (!composite->getSurface() || !lit->getSurface() || !dark->getSurface()) return false;
    const CRect all(0, 0, width, height);
    litPicture->draw(lit, all);
    darkPicture->draw(dark, all, cut);
    // The composite starts as the dark picture, that is, a bar of no length. The cut shifts the
    // dark picture only, which lets it be a larger background from which the meter's part is
    // taken.
    darkPicture->draw(composite, all, cut);
    needsRedraw = true;
    return true;
}

void GPFMeterHorizontal::CopyColumns(COffscreenContext* source, long from, long to) {
    if (!source || !composite || to <= from) return;
    // Despite its name, the kit's copyFrom writes the offscreen picture into the context passed to
    // it, so the columns go from source to composite. Equal left edges in the rectangle and the
    // offset keep each column in its place.
    source->copyFrom(composite, CRect(from, 0, to, height), CPoint(from, 0));
    needsRedraw = true;
}

void GPFMeterHorizontal::CopySlice(long x, COffscreenContext* source) {
    // A position of 0 means that no marker is shown, so there is nothing to draw or erase.
    if (x > 0) CopyColumns(source, x, x + markerWidth);
}

float GPFMeterHorizontal::ItemValue(long item) const {
    GPFParameterBase* parameter = GetItemParameter(item);
    return (parameter && item < GetCount()) ? parameter->GetValue() : 0.f;
}

void GPFMeterHorizontal::SetLevel(float amplitude) {
    const float levelNow = CommonFastAmplitudeToDB(amplitude);
    now = clock();
    const double seconds = (now - lastUpdate) * 1e-6;
    lastUpdate = now;
    // A rising level is taken at once, while a falling one sinks by item 0's decibels per second.
    // From -10 with a new level of -40, a rate of 20 and 0.05 s since the last call, the level
    // becomes -11. Without that parameter the level follows directly.
    if (level > levelNow && GetItemParameter(0))
        level = level - float(double(ItemValue(0)) * seconds);
    else
        level = levelNow;
    // An infinite level would stay infinite through the subtraction above, so anything that is not
    // finite becomes the floor.
    if (!std::isfinite(level)) level = kFloorDb;
    barPosition = ToPosition(level);
    // The old marker is erased before the bar is updated; done afterwards, it could darken columns
    // the bar has just lit. UpdatePeak then draws the marker on top.
    CopySlice(peakX, dark);
    UpdateBar();
    if (peakHold) UpdatePeak(level);
    setDirty(true);
}

// Copies only the columns between the old and the new end. With a width of 200, going from
// position 0.5 to 0.75 lights columns 100 up to 150, and going back darkens the same ones.
void GPFMeterHorizontal::UpdateBar() {
    const long length = long(float(width) * barPosition);
    if (length == barLength) return;
    if (length < barLength)
        CopyColumns(dark, length, barLength);
    else
        CopyColumns(lit, barLength, length);
    needsRedraw = true;
    barLength = length;
}

void GPFMeterHorizontal::UpdatePeak(float current) {
    const long litWidth = width;
    auto catchLevel = [&] {
        peak = current;
        peakFalling = false;
        peakX = std::min(long(float(litWidth) * ToPosition(peak)), width);
        peakTime = now;
    };
    // A level equal to the peak counts as caught too, so a steady tone keeps restarting the hold
    // time.
    if (!(current < peak)) {
        catchLevel();
    } else {
        // While the peak is held, peakTime stays put and this grows until it reaches item 1's
        // seconds.
        double elapsed = (now - peakTime) * 1e-6;
        const float hold = GetItemParameter(1) ? ItemValue(1) : 0.f;
        if (!(elapsed < double(hold))) {
            peakFalling = true;
            peakJustReleased = true;
            releaseLevel = current;
            // The time spent holding must not count as falling time. With a hold of 2 s, a rate of
            // 10 dB per second and calls 0.1 s apart, the releasing call leaves the peak where it
            // is and each following call takes 1 dB off, since peakTime now moves along.
            elapsed = 0.0;
        }
        if (peakFalling) {
            peakTime = now;
            CopySlice(peakX, dark);
            peak = peak - float(double(ItemValue(2)) * elapsed);
            peakX = std::min(long(float(litWidth) * ToPosition(peak)), width);
        }
        // A falling peak that meets the level is caught by it, and a new hold begins.
        if (!(peak > current)) catchLevel();
    }
    // Keeps the whole marker inside the picture: a width of 200 and a marker 2 wide give 197.
    // Positions under 3 become 0, which hides the marker.
    if (peakX >= width) peakX = width - markerWidth - 1;
    if (peakX < 3)
        peakX = 0;
    else
        CopySlice(peakX, lit);
    const float shown = GetPeakLevel();
    // During the fall GetPeakLevel returns the value last reported, so the two are equal and
    // nothing is sent; the parameter keeps the held peak until a level catches the marker. The
    // call that starts the release is left out by the flag.
    if (shown != reportedPeak && !peakJustReleased) {
        SetPeakParameter(shown);
        reportedPeak = shown;
    }
    peakJustReleased = false;
}

float GPFMeterHorizontal::GetPeakLevel() const {
    float shown = peak;
    if (peakFalling) shown = peakJustReleased ? releaseLevel : reportedPeak;
    return std::max(shown, kFloorDb);
}

void GPFMeterHorizontal::SetPeakParameter(float v) {
    // Without a list, a program or the parameter, the value is dropped. The write goes straight to
    // the parameter and not through NotifyItem.
    GPFVstPreset* program = list ? list->GetCurrentPreset() : nullptr;
    if (GPFParameterBase* parameter = program ? program->GetParameter(peakParameter) : nullptr)
        parameter->SetValue(v);
}

void GPFMeterHorizontal::ResetPeak() {
    CopySlice(peakX, dark);
    peak = kFloorDb;
    peakX = 0;
    // The whole bar goes dark with the length, so the next level draws it from nothing.
    CopyColumns(dark, 0, width);
    barLength = 0;
    peakFalling = false;
    // Far below ordinary levels, so the next peak differs from it and is reported even when it
    // equals the one before the reset.
    reportedPeak = -100000000.f;
    setDirty(true);
}

void GPFMeterHorizontal::DrawControl(CDrawContext* context) {
    if (composite && context) composite->copyFrom(context, size, CPoint(0, 0));
}

void GPFMeterHorizontal::update(CDrawContext* context) {
    if (needsRedraw || isDirty()) {
        // The flag is cleared after drawing, so column changes made since the last update stay
        // pending until they have been shown.
        draw(context);
        needsRedraw = false;
    }
}

// The lit picture sets the meter's size. With offsetFlag set, the dark picture is read from the
// meter's own place, as suits a full background; otherwise from its corner. A maker function may
// supply a derived meter, which is prepared and registered in the same way.
GPFMeterHorizontal* GPFCreateMeterHorizontal(GPFVstEditor* editor, long x, long y, long, long litId,
                                             long darkId, int32_t peakParameter, const long* tags,
                                             long tagCount, long markerWidth, long offsetFlag,
                                             const GPFMeterIndex* scale, GPFMeterMaker make) {
    CBitmap* litPicture = GPFGetPicture(litId, true);
    CBitmap* darkPicture = GPFGetPicture(darkId, true);
    if (!litPicture || !darkPicture || !editor || !editor->getFrame()) return nullptr;
    const CRect r(x, y, x + litPicture->getWidth(), y + litPicture->getHeight());
    GPFMeterHorizontal* meter =
        make ? make(r, tags, tagCount, peakParameter, markerWidth, scale)
             : new (std::nothrow) GPFMeterHorizontal(r, tags, tagCount, peakParameter, markerWidth, scale);
    if (!meter) return nullptr;
    if (!meter->Prepare(editor->getFrame(), litPicture, darkPicture,
                        offsetFlag ? CPoint(x, y) : CPoint(0, 0)) ||
        meter->Register(editor) != 1) {
        meter->forget();
        return nullptr;
    }
    // Gives up the reference from creation. From here on the registration keeps the meter alive,
    // so the caller gets a pointer it does not own and must not forget.
    meter->forget();
    return meter;
}

// ---------------------------------------------------------------------------------------------

GPFCoupledParameters::GPFCoupledParameters(GPFCoupledHorizontalFaders* o, const int32_t* list, int32_t count)
    : owner(o) {
    if (list && count > 0) indices.assign(list, list + count);
}

int32_t GPFCoupledParameters::GetIndex(int32_t i) const {
    return (i >= 0 && i < int32_t(indices.size())) ? indices[size_t(i)] : -3;
}

long GPFCoupledParameters::PositionOfTag(long tag) const {
    if (!owner) return 0;
    // Position 0 needs no comparison, because 0 is also the result when no tag matches.
    for (long position = 1; position < owner->GetCount(); ++position)
        if (owner->GetTag(position) == tag) return position;
    return 0;
}

void GPFCoupledParameters::SetValueByIndex(int32_t i, float value) {
    if (owner) owner->SetValueByTag(GetIndex(i), value);
}

void GPFCoupledParameters::NotifyByIndex(CDrawContext* context, int32_t i) {
    if (owner) owner->NotifyItem(context, PositionOfTag(GetIndex(i)));
}

void GPFCoupledParameters::SetIfChanged(CDrawContext* context, int32_t i, float value, float oldValue) {
    // Differences up to 1e-7 are taken as rounding and sent nowhere. Otherwise the value is
    // written first, so that the notification finds the new one in place.
    if (std::fabs(value - oldValue) > 1e-7f) {
        SetValueByIndex(i, value);
        NotifyByIndex(context, i);
    }
}

// ---------------------------------------------------------------------------------------------

GPFCoupledHorizontalFaders::GPFCoupledHorizontalFaders(const CRect& r, const long* tags, long count,
                                                       const CPoint& a, const CPoint& b, long t, CBitmap* h,
                                                       bool shown)
    : GPFMultiControl(r, tags, count), first(a), second(b), travel(t), handle(h), secondShown(shown) {
    // Holds the picture for the control's lifetime; the destructor gives it back and also deletes
    // the coupling, which the faders own.
    if (handle) handle->remember();
}

GPFCoupledHorizontalFaders::~GPFCoupledHorizontalFaders() {
    delete coupling;
    if (handle) handle->forget();
}

GPFVstPreset* GPFCoupledHorizontalFaders::Program() const {
    return list ? list->GetCurrentPreset() : nullptr;
}

CRect GPFCoupledHorizontalFaders::HandleRect(long x, long y, float v) const {
    // The value picks the left edge within the travel, cut to whole pixels: x 10, travel 100 and
    // value 0.25 give 35.
    const long left = x + long(float(travel) * v);
    const long w = handle ? handle->getWidth() : 0;
    const long h = handle ? handle->getHeight() : 0;
    return CRect(left, y, left + w, y + h);
}

void GPFCoupledHorizontalFaders::DrawControl(CDrawContext* context) {
    if (!context) return;
    // The coupling is brought up to date before any value is read, so the handles show matching
    // positions. The background then covers the old handles, which are drawn transparently and
    // would not erase themselves.
    if (coupling) coupling->Sync(context, Program());
    if (CBitmap* background = GetEditorBackground())
        background->draw(context, size, CPoint(size.left, size.top));
    if (handle) {
        handle->drawTransparent(context, HandleRect(first.h, first.v, std::clamp(GetValueAt(0), 0.f, 1.f)));
        if (secondShown)
            handle->drawTransparent(context,
                                    HandleRect(second.h, second.v, std::clamp(GetValueAt(2), 0.f, 1.f)));
    }
}

// The whole track counts, handle width plus travel and edges included, so a press beside the
// handle also takes hold. Where the tracks overlap the first one wins. The results 0 and 2 are
// item positions, and -1 means neither.
long GPFCoupledHorizontalFaders::ItemAt(CDrawContext*, const CPoint& where) {
    const long w = (handle ? handle->getWidth() : 0) + travel;
    const long h = handle ? handle->getHeight() : 0;
    auto inside = [&](const CPoint& at) {
        return where.h >= at.h && where.h <= at.h + w && where.v >= at.v && where.v <= at.v + h;
    };
    if (inside(first)) return 0;
    if (inside(second)) return 2;
    return -1;
}

void GPFCoupledHorizontalFaders::MouseControl(CDrawContext* context, CPoint& where) {
    // A press during a running drag is ignored, so each gesture is opened once and closed by its
    // own release.
    if (drag.running || !context) return;
    if (coupling) coupling->Sync(context, Program());
    const long item = ItemAt(context, where);
    if (item != 0 && item != 2) return;
    if (coupling) coupling->BeginDrag(GetTag(item));
    draggedItem = item;
    // The gesture belongs to the parameter of the handle that moves.
    if (CFrame* frame = getFrame()) frame->beginEdit(GetTag(item));
    // The drag keeps the press point and the value at that moment, from which all later moves are
    // measured. Alt held at the press makes it fine.
    drag.Start(where, GetValueAt(item), (context->getMouseButtons() & kAlt) != 0);
    setDirty(true);
}

void GPFCoupledHorizontalFaders::update(CDrawContext* context) {
    if (!drag.running) {
        GPFMultiControl::update(context);
        return;
    }
    // A busy answer leaves at once without EndPass; the other cases break out of the switch and
    // reach it.
    switch (drag.Follow(context, false, [this] { return GetValueAt(draggedItem); })) {
        case GPFDrag::kBusy:
            return;
        case GPFDrag::kReleased:
            if (CFrame* frame = getFrame()) frame->endEdit(GetTag(draggedItem));
            if (coupling) coupling->EndDrag(GetTag(draggedItem));
            draw(context);  // the release always shows the final values
            break;
        case GPFDrag::kMoved: {
            // Measured from the press and not from the last move, so rounding does not add up.
            // With a travel of 100 and a start value of 0.5, 20 pixels give 0.7, or 0.52 when
            // fine. The lower bound of 1 avoids dividing by zero.
            float step = float(drag.where.h - drag.start.h) / float(std::max(1L, travel));
            if (drag.fine) step *= 0.1f;
            SetValueAt(draggedItem, std::clamp(drag.startValue + step, 0.f, 1.f));
            NotifyItem(context, draggedItem);
            // The partners are adjusted after the dragged value is set and sent, and before
            // drawing, so both handles move in the same pass.
            if (coupling) coupling->ValueChanged(context, GetTag(draggedItem), Program());
            draw(context);
            break;
        }
        case GPFDrag::kStill:
            // The frame may have painted the background under dirty faders (the press marks them).
            if (isDirty()) draw(context);
            break;
    }
    drag.EndPass();
}

int32_t GPFCoupledHorizontalFaders::UpdateFromParameter(GPFParameterBase* parameter) {
    const int32_t result = GPFMultiControl::UpdateFromParameter(parameter);
    // The base class has handled the parameter by now, and its result is returned whatever the
    // coupling does.
    if (coupling && parameter) coupling->ParameterChanged(parameter, Program());
    return result;
}

int32_t GPFCoupledHorizontalFaders::EditValue(CDrawContext* context, CPoint& where) {
    if (coupling) coupling->Sync(context, Program());
    // Looked up before the edit because the point is passed on by a changeable reference.
    const long item = ItemAt(context, where);
    // A typed level is an edit of the pair, as a drag is: the coupling writes its partners.
    if (coupling) coupling->SetEditing(true);
    const int32_t shown = GPFMultiControl::EditValue(context, where);
    // Has to run while editing is still switched on, since the coupling treats this as the user's
    // change; the switch goes off afterwards whether or not a value was entered.
    if (shown && coupling && item >= 0) coupling->ValueChanged(context, GetTag(item), Program());
    if (coupling) coupling->SetEditing(false);
    return shown;
}

GPFCoupledHorizontalFaders* GPFCreateCoupledHorizontalFaders(GPFVstEditor* editor, long firstX, long firstY,
                                                             long secondX, long secondY, long travel,
                                                             long handleId, const long* tags, long tagCount,
                                                             GPFCoupledParameters* prototype,
                                                             bool secondShown) {
    CBitmap* handle = GPFGetPicture(handleId, true);
    if (!handle || !editor || !prototype) return nullptr;
    // Spans from the first track's top left to the second's bottom right, so the second must not
    // lie left of or above the first. Tracks at (10, 20) and (10, 50), a travel of 100 and a 12 by
    // 8 handle give (10, 20, 122, 58).
    const CRect r(firstX, firstY, secondX + handle->getWidth() + travel, secondY + handle->getHeight());
    auto* faders = new (std::nothrow) GPFCoupledHorizontalFaders(
        r, tags, tagCount, CPoint(firstX, firstY), CPoint(secondX, secondY), travel, handle, secondShown);
    if (!faders) return nullptr;
    // A coupling is tied to one pair of faders, so the prototype is cloned for this one and stays
    // with the caller. The clone belongs to the faders and goes with them if registering fails.
    faders->SetCoupling(prototype->CloneFor(faders));
    if (!faders->GetCoupling() || faders->Register(editor) != 1) {
        faders->forget();
        return nullptr;
    }
    faders->forget();
    return faders;
}

}  // namespace GenericPluginFramework
