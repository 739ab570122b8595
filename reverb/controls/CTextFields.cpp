#include "reverb/controls/CTextFields.h"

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
    : CTextEdit(r, l, t, nullptr, background, s) {
    text = txt;
    setMaxTypedLength(kMaxReadLength);
    setRestoreOnEscape(true);
}

CTextEdit2::~CTextEdit2() = default;

void CTextEdit2::SetText(const std::string& t) {
    storeText(t);
}

void CTextEdit2::draw(CDrawContext* context) {
    drawText(context, text.c_str());
}

char CTextEdit2::filterTypedChar(char c) const {
    return commaToPoint && c == ',' ? '.' : c;
}

CRect CTextEdit2::entryRect() const {
    // One pixel over the field's right and bottom edges.
    CRect r = CTextEdit::entryRect();
    r.right += 1;
    r.bottom += 1;
    return r;
}

bool CTextEdit2::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CTextEdit2") == 0) || CTextEdit::isTypeOf(name);
}

}  // namespace Kelmora::GUI
