/*
 * A button that reads and writes its parameter in one of four ways, chosen by its mode: toggle,
 * momentary, radio choice or bit flag. A click goes to mouse, which changes the value inside a
 * begin and end of an edit; the momentary mode alone leaves its edit open until update sees the
 * button released. Radio buttons form a linked list whose head holds the member count and the last
 * selection. Group values have to be set before JoinGroup, which otherwise numbers the members
 * itself.
 */
#include "eq/gpf/GPFParameter.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "eq/gpf/gui/GPFStandardControls.h"

#include <new>

namespace GenericPluginFramework {

GPFRadioButton::GPFRadioButton(const CRect& r, long t, CBitmap* picture, CBitmap* second, long m,
                               long secondBackground)
    : COnOffButton(r, nullptr, t, picture),
      mode(m),
      secondIsBackground(secondBackground),
      secondPicture(second) {
    setListener(this);
    // The button holds its own reference to the second picture, given back in the destructor.
    if (secondPicture) secondPicture->remember();
}

GPFRadioButton::~GPFRadioButton() {
    if (secondPicture) secondPicture->forget();
}

// Radio and bit-flag buttons read the parameter itself, so they follow changes made elsewhere;
// without a parameter, and in the other modes, the control's own value decides.
bool GPFRadioButton::IsOn() {
    GPFParameterBase* parameter = GetParameter();
    if (mode == kRadio && parameter) return parameter->GetValueRounded() == groupValue;
    if (mode == kBitFlag && parameter)
        return groupValue > 0 && (parameter->GetValueRounded() & groupValue) != 0;
    return value >= 0.5f;
}

void GPFRadioButton::draw(CDrawContext* context) {
    const bool on = IsOn();
    if (!secondPicture) {
        // A single picture stacks both states, off above on: with a height of 60, the on state is
        // drawn from row 30.
        const CCoord half = pBackground ? pBackground->getHeight() / 2 : 0;
        drawPicture(pBackground, context, size, CPoint(0, on ? half : 0));
    } else if (on) {
        drawPicture(pBackground, context, size);
    } else {
        drawPicture(secondPicture, context, size,
                    secondIsBackground ? CPoint(size.left, size.top) : CPoint(0, 0));
    }
    setDirty(false);
}

void GPFRadioButton::mouse(CDrawContext* context, CPoint&, long) {
    if (!mouseEnabled || !context) return;
    GPFParameterBase* parameter = GetParameter();
    switch (mode) {
        case kToggle:
            BeginEdit();
            setValue(value >= 0.5f ? 0.f : 1.f);
            setDirty(true);
            valueChanged(context, this);
            EndEdit();
            break;
        case kMomentary:
            BeginEdit();
            setValue(1.f);
            setDirty(true);
            // The edit stays open here; update closes it once the mouse button is up.
            pressed = true;
            break;
        case kRadio:
            if (!parameter) return;
            BeginEdit();
            head->lastSelected = this;
            parameter->SetValue(float(groupValue));
            setValue(parameter->GetNormalized());
            setDirty(true);
            valueChanged(context, this);
            // Every member shows the new selection.
            for (GPFRadioButton* member = head; member; member = member->next) member->setDirty(true);
            EndEdit();
            break;
        case kBitFlag: {
            if (!parameter || groupValue <= 0) return;
            BeginEdit();
            long bits = parameter->GetValueRounded();
            // With mask 4, a value of 5 becomes 1 and a value of 1 becomes 5; the other bits are
            // kept.
            bits = ((bits & groupValue) == groupValue) ? (bits & ~groupValue) : (bits | groupValue);
            parameter->SetValue(float(bits));
            setValue(parameter->GetNormalized());
            setDirty(true);
            valueChanged(context, this);
            EndEdit();
            break;
        }
        default:
            pressed = true;
            break;
    }
}

void GPFRadioButton::update(CDrawContext* context) {
    if (mode == kMomentary && pressed && context) {
        // A nested call while the release is being handled returns at once, so the edit is ended a
        // single time.
        if (updateGuard) return;
        updateGuard = true;
        if (context->getMouseButtons() & kLButton) {
            setDirty(true);
        } else {
            // Only the released state reaches the parameter.
            pressed = false;
            setValue(0.f);
            setDirty(true);
            valueChanged(context, this);
            EndEdit();
        }
        updateGuard = false;
    }
    if (isDirty()) draw(context);
}

void GPFRadioButton::JoinGroup(GPFRadioButton* other) {
    if (!other || other == this || IsGrouped()) return;
    if (mode == kBitFlag || other->mode == kBitFlag) return;
    GPFRadioButton* groupHead = other->head;
    if (groupHead->groupValue == -1) groupHead->groupValue = 0;
    // The count is read before it grows, so without preset values the head gets 0, the second
    // member 1 and the third 2.
    if (groupValue == -1) groupValue = groupHead->groupCount;
    GPFRadioButton* groupTail = groupHead->tail;
    groupTail->next = this;
    previous = groupTail;
    head = groupHead;
    // The head's own head never changes, so its new tail is what makes IsGrouped true for it.
    for (GPFRadioButton* member = groupHead; member; member = member->next) member->tail = this;
    tail = this;
    ++groupHead->groupCount;
    mode = kRadio;
    other->mode = kRadio;
}

void GPFRadioButton::SetRadioValue(long v) {
    // Works once: -1 means not yet assigned, and a value already set or given by JoinGroup stays.
    if (mode != kBitFlag && groupValue == -1) groupValue = v;
}

void GPFRadioButton::SetBitValue(long mask) {
    if (mode == kBitFlag && groupValue == -1) groupValue = mask;
}

GPFRadioButton* GPFCreateRadioButton(GPFVstEditor* editor, long x, long y, long tag, long pictureId,
                                     long secondPictureId, long mode, long secondIsBackground,
                                     GPFRadioButtonMaker make) {
    CBitmap* picture = GPFGetPicture(pictureId, true);
    CBitmap* second = secondPictureId ? GPFGetPicture(secondPictureId, true) : nullptr;
    if (!picture || (secondPictureId && !second) || !editor) return nullptr;
    // A lone picture holds two states, so the button is half its height.
    const CCoord height = second ? picture->getHeight() : picture->getHeight() / 2;
    const CRect r(x, y, x + picture->getWidth(), y + height);
    GPFRadioButton* button = make ? make(r, tag, picture, second, mode, secondIsBackground)
                                  : new (std::nothrow)
                                        GPFRadioButton(r, tag, picture, second, mode, secondIsBackground);
    return GPFRegisterControl(editor, button);
}

}  // namespace GenericPluginFramework
