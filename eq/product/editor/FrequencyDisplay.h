// The response display: a kit view (no parameter, ignores the mouse) that shows the curves the
// editor computes, drawn pixel by pixel over picture 6000 into a picture of its own and shown in
// one step, so the screen never shows a half-drawn curve.
#pragma once

#include <vector>

#include "eq/product/ResponsePlot.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CView.h"

namespace GenericPluginFramework {

class GPFVstEditor;

class FrequencyDisplay : public CView {
public:
    FrequencyDisplay(GPFVstEditor* editor, const CRect& size, CBitmap* background, PlotColour left,
                     PlotColour right, PlotColour both);
    ~FrequencyDisplay() override;

    float* LeftCurve() { return curves_.data(); }
    float* RightCurve() { return curves_.data() + count_; }
    int Count() const { return count_; }
    void SetSeparate(bool on);
    bool IsSeparate() const { return separate_; }

    void draw(CDrawContext* context) override;
    void update(CDrawContext* context) override { draw(context); }

    // Draws the curves into the display's own picture (also used by tests).
    void Render();
    CBitmap* Picture() const { return picture_; }

private:
    CBitmap* background_;
    CBitmap* picture_ = nullptr;
    PlotColour left_, right_, both_;
    int count_;
    std::vector<float> curves_;
    bool separate_ = false;
};

// Makes the display at (x, y), sized to the picture, and adds it to the editor's frame; null when
// the picture is missing.
FrequencyDisplay* CreateFrequencyDisplay(GPFVstEditor* editor, long x, long y, long pictureId,
                                         PlotColour left, PlotColour right, PlotColour both);

}  // namespace GenericPluginFramework
