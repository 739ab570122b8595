/*
 * Keeps several values in one control, each entry having a tag, range, default and old value at
 * the same index of parallel arrays. The tag methods look up the index with FindTag and pass it to
 * bounds-checked accessors, so an unknown tag writes nothing and reads as 0. Setters store values
 * unclamped; BounceTagValue brings one into its range. Redrawing is tracked through the old
 * values, while takeUnreported keeps a separate copy to tell whether listeners have news.
 */
#include "reverb/controls/CMultiControlEx.h"

#include <algorithm>
#include <cmath>

namespace Kelmora::GUI {

// A negative count becomes 0, and a given tag array must hold at least count tags. Since the
// vectors are sized from entryCount, it must be declared before them. Values start at 0 and old
// values at 1, so a new control with entries is dirty.
CMultiControlEx::CMultiControlEx(const CRect& r, CControlListener* l, long t, int32_t count,
                                 const int32_t* tagArray, CBitmap* background)
    : CControl(r, l, t, background),
      entryCount(std::max<int32_t>(count, 0)),
      tags(size_t(entryCount), -1),
      oldValues(size_t(entryCount), 1.f),
      defaults(size_t(entryCount), 0.5f),
      values(size_t(entryCount), 0.f),
      minimums(size_t(entryCount), 0.f),
      maximums(size_t(entryCount), 1.f) {
    if (tagArray) std::copy(tagArray, tagArray + entryCount, tags.begin());
}

CMultiControlEx::~CMultiControlEx() = default;

bool CMultiControlEx::isDirty() const {
    if (CControl::isDirty()) return true;
    for (int32_t i = 0; i < entryCount; ++i)
        if (!(values[size_t(i)] == oldValues[size_t(i)])) return true;
    return false;
}

void CMultiControlEx::setDirty(bool val) {
    CControl::setDirty(val);
    for (int32_t i = 0; i < entryCount; ++i) {
        const size_t k = size_t(i);
        // To mark an entry dirty, its old value must differ from its value: -1 serves, except when
        // the value is itself -1, where 0 is used. Clearing makes the two equal.
        if (val)
            oldValues[k] = values[k] == -1.f ? 0.f : -1.f;
        else
            oldValues[k] = values[k];
    }
}

// With duplicate tags the first entry wins. Entries not given a tag hold -1, so a search for -1
// can find one of those.
int32_t CMultiControlEx::FindTag(int32_t tag) const {
    for (int32_t i = 0; i < entryCount; ++i)
        if (tags[size_t(i)] == tag) return i;
    return -1;
}

void CMultiControlEx::SetTagValue(int32_t tag, float v) {
    SetValueAt(FindTag(tag), v);
}

void CMultiControlEx::SetValueAt(int32_t index, float v) {
    if (validIndex(index)) values[size_t(index)] = v;
}

float CMultiControlEx::GetTagValue(int32_t tag) const {
    return GetValueAt(FindTag(tag));
}

float CMultiControlEx::GetValueAt(int32_t index) const {
    return validIndex(index) ? values[size_t(index)] : 0.f;
}

namespace {

void setAt(std::vector<float>& array, int32_t index, float v) {
    if (index >= 0 && size_t(index) < array.size()) array[size_t(index)] = v;
}

float getAt(const std::vector<float>& array, int32_t index) {
    return index >= 0 && size_t(index) < array.size() ? array[size_t(index)] : 0.f;
}

}  // namespace

void CMultiControlEx::SetTagMin(int32_t tag, float v) {
    setAt(minimums, FindTag(tag), v);
}
float CMultiControlEx::GetTagMin(int32_t tag) const {
    return getAt(minimums, FindTag(tag));
}
void CMultiControlEx::SetTagMax(int32_t tag, float v) {
    setAt(maximums, FindTag(tag), v);
}
float CMultiControlEx::GetTagMax(int32_t tag) const {
    return getAt(maximums, FindTag(tag));
}
void CMultiControlEx::SetTagOldValue(int32_t tag, float v) {
    setAt(oldValues, FindTag(tag), v);
}
float CMultiControlEx::GetTagOldValue(int32_t tag) const {
    return getAt(oldValues, FindTag(tag));
}
void CMultiControlEx::SetTagDefault(int32_t tag, float v) {
    setAt(defaults, FindTag(tag), v);
}
float CMultiControlEx::GetTagDefault(int32_t tag) const {
    return getAt(defaults, FindTag(tag));
}

void CMultiControlEx::ReplaceTag(int32_t oldTag, int32_t newTag) {
    SetTagAt(FindTag(oldTag), newTag);
}

void CMultiControlEx::SetTagAt(int32_t index, int32_t tag) {
    if (validIndex(index)) tags[size_t(index)] = tag;
}

int32_t CMultiControlEx::GetTagAt(int32_t index) const {
    return validIndex(index) ? tags[size_t(index)] : -1;
}

void CMultiControlEx::BounceTagValue(int32_t tag) {
    bounceAt(FindTag(tag));
}

void CMultiControlEx::bounceAt(int32_t i) {
    if (!validIndex(i)) return;
    float& v = values[size_t(i)];
    if (v > maximums[size_t(i)])
        v = maximums[size_t(i)];
    else if (v < minimums[size_t(i)])
        v = minimums[size_t(i)];  // a NaN compares false both ways and stays
}

// Unless both move together, dragged 1 means the upper entry goes to c2 and p is the lower's
// resting value; otherwise the lower goes to c1 and p is the upper's.
void CMultiControlEx::dragPair(int32_t lower, int32_t upper, bool together, int dragged, float p, float c1,
                               float c2, float gap) {
    if (!validIndex(lower) || !validIndex(upper)) return;
    float& v1 = values[size_t(lower)];
    float& v2 = values[size_t(upper)];
    if (together) {
        v1 = c1;
        v2 = c2;
        bounceAt(lower);
        bounceAt(upper);
        if (v1 > v2 - gap) v2 = v1 + gap;
        if (v1 + gap > v2) v1 = v2 - gap;
    } else if (dragged == 1) {
        // With gap 0.1, p 0.5 and c2 0.55, s is 0.45, so the lower entry is pushed down to 0.45.
        // With a minimum of 0 and c2 0.05, s is -0.05 and neither value changes.
        const float s = c2 - gap;
        if (p > s) {
            if (s > minimums[size_t(lower)]) {
                v1 = s;
                v2 = c2;
            }
        } else {
            v1 = p;
            v2 = c2;
        }
    } else {
        // The mirror case: c1 0.7 with gap 0.1 pushes an upper entry resting at 0.75 up to 0.8,
        // provided its maximum is above that.
        const float s = c1 + gap;
        if (s > p) {
            if (maximums[size_t(upper)] > s) {
                v1 = c1;
                v2 = s;
            }
        } else {
            v1 = c1;
            v2 = p;
        }
    }
}

// Each call that returns true also stores the current values, so the same change is not reported
// twice. A size mismatch counts as a change.
bool CMultiControlEx::takeUnreported() {
    bool changed = reported.size() != values.size();
    for (size_t i = 0; !changed && i < values.size(); ++i) {
        const float a = values[i], b = reported[i];
        // NaN never equals itself; treating two NaNs as the same keeps such an entry from being
        // reported on every call.
        changed = !(a == b) && !(std::isnan(a) && std::isnan(b));
    }
    if (changed) reported = values;
    return changed;
}

// Leaves the old values alone, so isDirty notices each entry whose default differs from what was
// last drawn.
void CMultiControlEx::restoreDefaults() {
    values = defaults;
}

CFrame* CMultiControlEx::editFrame() const {
    if (VSTGUIEditorInterface* editor = getEditor())
        if (CFrame* frame = editor->getFrame()) return frame;
    return getFrame();
}

// The mask drops the mouse buttons before comparing, so Alt with the left button passes but
// Control + Alt does not.
bool IsAltOnly(long b) {
    return (b & kModifierMask) == kAlt;
}
bool IsShiftAltOnly(long b) {
    return (b & kModifierMask) == (kShift | kAlt);
}
bool IsCtrlAltOnly(long b) {
    return (b & kModifierMask) == (kControl | kAlt);
}
bool IsShiftCtrlAltOnly(long b) {
    return (b & kModifierMask) == (kShift | kControl | kAlt);
}
// Unlike the "Only" tests, this one and the next ignore further modifiers.
bool HasAlt(long b) {
    return (b & kAlt) != 0;
}
bool HasCtrlAndAlt(long b) {
    return (b & (kControl | kAlt)) == (kControl | kAlt);
}

}  // namespace Kelmora::GUI
