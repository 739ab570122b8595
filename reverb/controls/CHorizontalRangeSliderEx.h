// A horizontal slider with two thumbs on one track (entry 0 the left thumb, entry 1 the right);
// the stretch between them is a handle that drags both. The thumbs keep a minimum gap: the one
// dragged pushes the other ahead until that one meets its limit, then neither moves until the
// pointer comes back. Alt alone freezes the slider (Control + Alt does not), Shift is finer,
// Control + click restores both defaults, and a right-click or double-click on a thumb asks
// the double-click listener for that thumb's tag.
#pragma once

#include "reverb/controls/CDoubleClickListener.h"
#include "reverb/controls/CMultiControlEx.h"

namespace Kelmora::GUI {

class CHorizontalRangeSliderEx : public CMultiControlEx {
public:
    // Style bits: 8 puts value 0 at the left (else the values are mirrored); 16 orders a single
    // stretched thumb the other way round.
    static constexpr long kValueZeroLeft = 8;
    static constexpr long kSingleReversed = 16;

    CHorizontalRangeSliderEx(const CRect& size, CControlListener* listener, long tag, int32_t tagA,
                             int32_t tagB, CCoord trackStart, CCoord trackEnd, CBitmap* thumbA,
                             CBitmap* background, const CPoint& backgroundOffset, float minimumGap,
                             long style, int32_t storedNumber, CBitmap* thumbB,
                             CDoubleClickListener* doubleClickListener);
    ~CHorizontalRangeSliderEx() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;

    virtual int32_t GetDragTag() const { return dragTag; }
    virtual void SetDrawTransparent(bool on) { drawTransparent = on; }
    virtual void SetFreeClick(bool on) { freeClick = on; }
    virtual bool GetFreeClick() const { return freeClick; }
    virtual void SetThumbA(CBitmap* bitmap);
    virtual void SetThumbB(CBitmap* bitmap);
    virtual CBitmap* GetThumbA() const { return thumbA; }
    virtual CBitmap* GetThumbB() const { return thumbB; }
    virtual void SetThumbOffset(const CPoint& offset) { thumbOffset = offset; }
    virtual void SetSecondOffset(const CPoint& offset) { secondOffset = offset; }
    virtual void SetFineFactor(float factor) { fineFactor = factor; }
    virtual float GetFineFactor() const { return fineFactor; }
    virtual void SetStoredFactor(float factor) { storedFactor = factor; }
    virtual float GetStoredFactor() const { return storedFactor; }
    virtual void SetStoredNumber(int32_t number) { storedNumber = number; }
    virtual int32_t GetStoredNumber() const { return storedNumber; }
    virtual void SetStoredCount(int32_t count) { storedCount = count; }
    virtual int32_t GetStoredCount() const { return storedCount; }
    virtual bool GetStoredFlag() const { return storedFlag; }

    // The thumbs' rectangles relative to the control's top-left (B empty without thumb B; with
    // a single thumb, A is stretched over the range).
    void GetThumbRects(CRect& a, CRect& b) const;

private:
    CPoint backgroundOffset;
    CPoint thumbOffset;
    CPoint secondOffset;
    CBitmap* thumbA;
    CBitmap* thumbB;
    int32_t tagA, tagB;
    int32_t dragTag = -1;
    CCoord trackStart, trackEnd;
    long style;
    int32_t storedNumber;
    float fineFactor = 10.f;
    float storedFactor = 1.f;
    float minimumGap;
    int32_t storedCount = 1;
    bool storedFlag = false;
    bool drawTransparent = true;
    bool freeClick = true;
    CDoubleClickListener* doubleClickListener;
};

}  // namespace Kelmora::GUI
