// The base of the controls that edit several parameters at once (the frequency and reverb
// displays, the range slider, the multi-handle fader): a fixed number of entries, each with a
// tag (a parameter index), a value, the value last drawn, a default and a clamp range. The
// listener hears valueChanged with no entry index and reads back the entries it cares about.
// A tag no entry carries, or an index out of range, is ignored (getters answer 0).
#pragma once

#include "platform/vstgui/vstgui.h"

#include <cstdint>
#include <vector>

namespace Kelmora::GUI {

class CMultiControlEx : public CControl {
public:
    // tags: entryCount tags, copied; null leaves every tag -1 until SetTagAt.
    CMultiControlEx(const CRect& size, CControlListener* listener, long tag, int32_t entryCount,
                    const int32_t* tags, CBitmap* background);
    ~CMultiControlEx() override;

    void draw(CDrawContext* context) override = 0;
    // Dirty when the view is, or when any entry differs from the value last drawn (NaN differs).
    bool isDirty() const override;
    // true: every entry will differ from its old value; false: the values were drawn.
    void setDirty(bool val = true) override;

    virtual void SetTagValue(int32_t tag, float value);
    virtual void SetValueAt(int32_t index, float value);
    virtual float GetTagValue(int32_t tag) const;
    virtual float GetValueAt(int32_t index) const;
    virtual void SetTagMin(int32_t tag, float value);
    virtual float GetTagMin(int32_t tag) const;
    virtual void SetTagMax(int32_t tag, float value);
    virtual float GetTagMax(int32_t tag) const;
    virtual void SetTagOldValue(int32_t tag, float value);
    virtual float GetTagOldValue(int32_t tag) const;
    virtual void SetTagDefault(int32_t tag, float value);
    virtual float GetTagDefault(int32_t tag) const;
    virtual void ReplaceTag(int32_t oldTag, int32_t newTag);
    virtual void SetTagAt(int32_t index, int32_t tag);
    virtual int32_t GetTagAt(int32_t index) const;
    virtual const int32_t* GetTags() const { return tags.data(); }
    virtual int32_t GetTagCount() const { return entryCount; }
    // Clamps the entry to [minimum, maximum]; a NaN stays.
    virtual void BounceTagValue(int32_t tag);

    // The index of the first entry with this tag, or -1.
    int32_t FindTag(int32_t tag) const;

protected:
    bool validIndex(int32_t index) const { return index >= 0 && index < entryCount; }
    void bounceAt(int32_t index);
    // One pass of a drag of two linked entries (lower first, upper second) that keep at least
    // gap apart. c1, c2: the candidates, each entry's value at the press plus the motion so far.
    // Together: both follow and are pushed apart when closer than the gap. Otherwise the
    // dragged one (0 lower, 1 upper) follows and pushes the partner ahead; when the partner
    // meets its limit neither moves.
    void dragPair(int32_t lower, int32_t upper, bool together, int dragged, float partnerAtPress, float c1,
                  float c2, float gap);
    // Every entry's default becomes its value (the Control-click reset of the displays).
    void restoreDefaults();
    // The frame the multi-value controls announce their edits through (their editor's frame).
    CFrame* editFrame() const;
    // A drag starts: the listener knows the values as they are.
    void startReporting() { reported = values; }
    // True when an entry differs from the value last reported, which it then becomes. A drag
    // reports only what moved: holding still, or a redraw that has not happened yet, sends nothing.
    bool takeUnreported();

    int32_t entryCount;
    std::vector<int32_t> tags;
    std::vector<float> oldValues;
    std::vector<float> defaults;
    std::vector<float> values;
    std::vector<float> minimums;
    std::vector<float> maximums;
    std::vector<float> reported;
};

// Modifier tests on the kit's button-state word (the buttons themselves play no part).
bool IsAltOnly(long buttons);
bool IsShiftAltOnly(long buttons);
bool IsCtrlAltOnly(long buttons);
bool IsShiftCtrlAltOnly(long buttons);
bool HasAlt(long buttons);
bool HasCtrlAndAlt(long buttons);

}  // namespace Kelmora::GUI
