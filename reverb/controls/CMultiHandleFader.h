// Several independent slider handles on one horizontal track (the editor's lo cut and hi cut).
// Each handle is a full CHorizontalSliderEx over the whole fader, centred on its value; the
// fader draws them in order over its background, hands a press to the handle under the pointer
// and turns every handle change into one valueChanged of its own. Values, ranges and defaults
// live in the handles.
#pragma once

#include "reverb/controls/CDoubleClickListener.h"
#include "reverb/controls/CMultiControlEx.h"
#include "reverb/controls/CSliderEx.h"

#include <vector>

namespace Kelmora::GUI {

class CMultiHandleFader : public CDoubleClickListener, public CMultiControlEx, public CControlListener {
public:
    // Handles are built only when tags and handleBitmaps are both given, one per tag.
    CMultiHandleFader(const CRect& size, CControlListener* listener,
                      CDoubleClickListener* doubleClickListener, long tag, int32_t handleCount,
                      const int32_t* tags, CBitmap* background, CBitmap* const* handleBitmaps);
    ~CMultiHandleFader() override;

    // Double-clicks on a handle are handled by the fader's own press handling.
    void OnDoubleClick(CDrawContext* context, CControl* control, long tag) override {}
    virtual CHorizontalSliderEx* GetHandleByTag(int32_t tag) const;
    virtual CHorizontalSliderEx* GetHandleAt(int32_t index) const;
    // The first handle whose rectangle holds the point (parent coordinates).
    virtual bool TagAtPoint(const CPoint& point, int32_t& tag) const;
    virtual bool IndexAtPoint(const CPoint& point, int32_t& index) const;
    int32_t GetHandleCount() const { return int32_t(handles.size()); }

    void SetTagValue(int32_t tag, float value) override;
    void SetValueAt(int32_t index, float value) override;
    float GetTagValue(int32_t tag) const override;
    float GetValueAt(int32_t index) const override;
    void SetTagMin(int32_t tag, float value) override;
    float GetTagMin(int32_t tag) const override;
    void SetTagMax(int32_t tag, float value) override;
    float GetTagMax(int32_t tag) const override;
    void SetTagDefault(int32_t tag, float value) override;
    float GetTagDefault(int32_t tag) const override;

    // A handle whose value changed needs the fader redrawn.
    bool isDirty() const override;
    void setDirty(bool val = true) override;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    bool attached(CView* parent) override;
    bool removed(CView* parent) override;

    // From the handles.
    void valueChanged(CDrawContext* context, CControl* control) override;
    long controlModifierClicked(CDrawContext* context, CControl* control, long button) override { return 0; }

private:
    std::vector<CHorizontalSliderEx*> handles;
    COffscreenContext* offscreen = nullptr;
    CDoubleClickListener* doubleClickListener;
};

}  // namespace Kelmora::GUI
