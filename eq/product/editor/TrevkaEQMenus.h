// The editor's popup menus: the copy menu of every band control, the type menu of the filter-type
// buttons and the menu over the meters, with the listeners that set their checks and carry out
// their commands (always through a parameter, reported as a control change).
#pragma once

#include "eq/gpf/gui/GPFMenuListeners.h"
#include "eq/gpf/gui/GPFStandardControls.h"
#include "eq/product/TrevkaEQParameters.h"

namespace GenericPluginFramework {

class GPFVstPreset;

// Copy item code: 112 band + 16 kind + item (0-6 value to band n, 7 value to all, 8-14 band to
// band n - 8, 15 band to all).
enum BandCopyItem : long {
    kCopyValueToAll = 7,
    kCopyBandToBand = 8,  // + the target band
    kCopyBandToAll = 15,
    kCopyItems = 16,
};
constexpr long kCopyKindStride = kCopyItems;
constexpr long kCopyBandStride = kBandKinds * kCopyKindStride;
constexpr long kCopyCodeCount = 7 * kCopyBandStride;  // seven bands

constexpr long BandCopyCode(long band, long kind, long item) {
    return kCopyBandStride * band + kCopyKindStride * kind + item;
}

struct BandCopy {
    long band, kind, item;
};

constexpr BandCopy DecodeBandCopy(long code) {
    return {code / kCopyBandStride, (code % kCopyBandStride) / kCopyKindStride, code % kCopyKindStride};
}

// Whether a copy item is enabled for the program: never onto its own band, never "Copy Value to all
// Bands" for a width, and no gain values from a notch band.
bool BandCopyItemEnabled(long code, GPFVstPreset* program);

class BandCopyListener : public GPFCommandItemListener {
public:
    explicit BandCopyListener(long code) : GPFCommandItemListener(72, code) {}
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

class ChoiceButtonListener : public GPFCommandItemListener {
public:
    ChoiceButtonListener(long typeIndex, long type) : GPFCommandItemListener(typeIndex, type) {}
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

// "Reset Peak Hold", "Activate Peak Hold", "Deactivate Peak Hold".
class RomButtonListener : public GPFCommandItemListener {
public:
    RomButtonListener() : GPFCommandItemListener(64) {}
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};
class PeakHoldListener : public GPFCommandItemListener {
public:
    explicit PeakHoldListener(bool on) : GPFCommandItemListener(63, on ? 1 : 0) {}
    long OnSelect(GPFControl* control, CDrawContext* context) override;
    long OnCommand(GPFControl* control, CDrawContext* context) override;
};

void AddCopyMenu(GPFPopupButtonItem* menu, long band, long kind);
void AddTypeMenu(GPFPopupButtonItem* menu, long band);
void AddMeterMenu(GPFPopupButtonItem* menu);

// A framework control whose menu opens on a right click (all other clicks as before).
template <class Base>
class WithCopyMenu : public Base {
public:
    using Base::Base;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override {
        const long held = buttons == -1 && context ? context->getMouseButtons() : buttons;
        if (held & kRButton) {
            copyMenu.Popup(context, where, this);
            return;
        }
        Base::mouse(context, where, buttons);
    }
    GPFPopupButtonItem* GetCopyMenu() { return &copyMenu; }

private:
    GPFPopupButtonItem copyMenu;
};

// The filter-type button: the right button opens the copy menu, the left one the type menu; a
// click never steps the type.
class FilterTypeButton : public WithCopyMenu<GPFMultiStateButton> {
public:
    using WithCopyMenu<GPFMultiStateButton>::WithCopyMenu;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override {
        const long held = buttons == -1 && context ? context->getMouseButtons() : buttons;
        if (held & kRButton) return WithCopyMenu<GPFMultiStateButton>::mouse(context, where, buttons);
        if (held & kLButton) typeMenu.Popup(context, where, this);
    }
    GPFPopupButtonItem* GetTypeMenu() { return &typeMenu; }

private:
    GPFPopupButtonItem typeMenu;
};

// An invisible area whose menu opens on any click.
class PopupArea : public CControl, public GPFControl {
public:
    PopupArea(const CRect& size, long tag) : CControl(size, nullptr, tag) {}
    void draw(CDrawContext*) override {}
    void update(CDrawContext*) override {}
    void mouse(CDrawContext* context, CPoint& where, long = -1) override { menu.Popup(context, where, this); }
    GPFPopupButtonItem* GetMenu() { return &menu; }

private:
    GPFPopupButtonItem menu;
};

// Factories in the manner of the framework's: the control registered with the editor, or null.
FilterTypeButton* CreateFilterTypeButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                         long states);
PopupArea* CreatePopupArea(GPFVstEditor* editor, const CRect& area, long tag);

}  // namespace GenericPluginFramework
