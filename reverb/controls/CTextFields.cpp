#include "reverb/controls/CTextFields.h"

#include <algorithm>
#include <cstring>

namespace Kelmora::GUI {

CTextEditEx::CTextEditEx(const CRect& r, CControlListener* l, long t, const char* txt, CBitmap* background,
                         long s)
    : CTextEdit(r, l, t, txt, background, s) {}

CTextEditEx::~CTextEditEx() = default;

void CTextEditEx::takeFocus(CDrawContext* context) {
    updateFlag = false;
    CTextEdit::takeFocus(context);
}

void CTextEditEx::looseFocus(CDrawContext* context) {
    CTextEdit::looseFocus(context);
    updateFlag = true;
}

void CTextEditEx::setText(const char* txt) {
    if (updateFlag) CTextEdit::setText(txt);
}

// ---------------------------------------------------------------------------------------------

CTextEdit2::CTextEdit2(const CRect& r, CControlListener* l, long t, const std::string& txt,
                       CBitmap* background, long s)
    : CParamDisplay(r, background, s), text(txt) {
    listener = l;
    tag = t;
}

CTextEdit2::~CTextEdit2() = default;

void CTextEdit2::SetText(const std::string& t) {
    if (t == text) return;
    text = t;
    setDirty(true);
}

void CTextEdit2::draw(CDrawContext* context) {
    drawText(context, text.c_str());
    setDirty(false);
}

void CTextEdit2::mouse(CDrawContext* context, CPoint&, long buttons) {
    if (!bMouseEnabled) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    if (listener && (buttons & kModifierMask)) {
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    if (!(buttons & kLButton)) return;
    CFrame* frame = getFrame();
    if (!frame || frame->getFocusView() != this) takeFocus(context);
}

void CTextEdit2::createEditWindow() {
    CFrame* frame = getFrame();
    if (!frame || !frame->getPlatform()) return;
    CPoint origin(size.left, size.top);
    localToFrame(origin);
    editRect = CRect(origin.h, origin.v, origin.h + size.width() + 1, origin.v + size.height() + 1);
    const CStandardFont& font = standardFont(fontID);
    editStyle.fontFamily = font.family;
    editStyle.fontSize = std::max<long>(1, std::min<long>(font.size, size.height() - 2));
    editStyle.horizontalAlign = horiTxtAlign == kLeftText    ? kLeftText
                                : horiTxtAlign == kRightText ? kRightText
                                                             : kCenterText;
    editStyle.multiLine = (style & kMultiLineStyle) != 0;
    // The field's own colours, as the frame answers the entry field's colour request.
    editStyle.textColor = fontColor;
    editStyle.backColor = backColor;
    editStyle.maxLength = kMaxEditLength;
    editWindow = frame->getPlatform()->createTextEdit(*this);
}

void CTextEdit2::takeFocus(CDrawContext*) {
    if (editing) return;
    escapePressed = false;
    savedText = GetText();
    if (!editWindow) createEditWindow();
    if (editWindow) {
        editWindow->setText(text);
        editWindow->show(editRect, editStyle);
        editWindow->focusAndSelectAll();
    }
    editing = true;
    beginEdit();
}

void CTextEdit2::looseFocus(CDrawContext* context) {
    if (!editing) return;
    editing = false;
    if (editWindow) {
        std::string typed = editWindow->getText();
        if (typed.size() > kMaxReadLength) typed.resize(kMaxReadLength);
        if (commaToPoint) std::replace(typed.begin(), typed.end(), ',', '.');
        text = typed;
        editWindow->hide();
        if (listener && !escapePressed) {
            if (text != savedText) {
                CDrawContext* ctx = context;
                CDrawContext* own = nullptr;
                if (!ctx && getFrame()) ctx = own = new CDrawContext(getFrame(), nullptr);
                listener->valueChanged(ctx, this);
                if (own) own->forget();
            }
        } else {
            SetText(savedText);
        }
    }
    escapePressed = false;
    // The edit began with a gesture; it always ends with one, entry field or not.
    endEdit();
    setDirty(true);
}

void CTextEdit2::textEditEnded(bool accepted) {
    escapePressed = !accepted;
    looseFocus(nullptr);
}

bool CTextEdit2::removed(CView* parent) {
    // An edit still open ends as a click elsewhere would end it.
    if (editing) looseFocus(nullptr);
    editWindow.reset();
    return CParamDisplay::removed(parent);
}

bool CTextEdit2::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CTextEdit2") == 0) || CParamDisplay::isTypeOf(name);
}

}  // namespace Kelmora::GUI
