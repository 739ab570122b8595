// Receives double-clicks and right-clicks on the reverb's knobs, sliders, range slider and
// multi-handle fader (the editor opens its popup value editor for the tag).
#pragma once

class CControl;
class CDrawContext;

namespace Kelmora::GUI {

class CDoubleClickListener {
public:
    virtual void OnDoubleClick(CDrawContext* context, CControl* control, long tag) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~CDoubleClickListener() = default;
};

}  // namespace Kelmora::GUI
