#include "reverb/controls/CTextFields.h"

#include <cstring>

#include "platform/vstgui/TextFit.h"

namespace Kelmora::GUI {
namespace {

// Room kept free between the text and each side of the field.
constexpr long kTextMargin = 2;

}  // namespace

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
    // A text too long for the field is cut at its end, so that its start stays readable.
    context->setFont(fontID, 0, txtFace);
    drawText(context, FitTextWithEllipsis(*context, text, size.width() - 2 * kTextMargin).c_str());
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
