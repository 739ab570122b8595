// The clip indicator: a picture of three frames (12 rows each) whose middle part closes in as the
// saturator removes more; rises at once, falls slowly.
#pragma once

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CView.h"

class MagicEye : public CView {
public:
    MagicEye(const CRect& size, CBitmap* picture, long frames);
    ~MagicEye() override;

    // The smoothed value: rising to v at once at or below half, else with weights 0.3 / 0.7;
    // falling with 0.97 / 0.03 above half and 0.93 / 0.07 below.
    void SetValue(float v);
    float GetValue() const { return value; }
    void draw(CDrawContext* context) override;
    void update(CDrawContext* context) override {
        if (isDirty()) draw(context);
    }

private:
    void DrawColumns(CDrawContext* context, long frame, long from, long to);

    CBitmap* picture;
    long frames;
    long frameHeight;
    long width;
    float value = 0.0f;
};

namespace GenericPluginFramework {
class GPFVstEditor;
// The indicator at (x, y), as wide as the picture and one frame high, added to the editor's frame.
MagicEye* CreateMagicEye(GPFVstEditor* editor, long x, long y, long pictureId, long frames);
}  // namespace GenericPluginFramework
