/*
 * Paints a control's value as text, and lets the text be edited in a platform entry field laid
 * over the control. Both kinds of control paint through drawText, which also clears the dirty
 * mark. An edit runs from takeFocus to looseFocus: the first opens the gesture and fills the
 * field, the second reads the field back, tells the listener of a change and closes the gesture.
 * The editing flag keeps the two paired, so a repeated call to either does nothing.
 */
#include "platform/vstgui/CParamDisplay.h"

#include "platform/vstgui/CFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CParamDisplay::CParamDisplay(const CRect& r, CBitmap* background, long s)
    : CControl(r, nullptr, 0, background), style(s) {
    backOffset = CPoint(0, 0);
}

void CParamDisplay::draw(CDrawContext* context) {
    char string[256] = {};
    if (stringConvert2)
        stringConvert2(value, string, userData);
    else if (stringConvert)
        stringConvert(value, string);
    else
        std::snprintf(string, sizeof string, "%2.2f", double(value));
    drawText(context, string);
}

void CParamDisplay::drawText(CDrawContext* context, const char* string, CBitmap* newBack) {
    // Comes before the kNoDrawStyle exit, so a control that paints nothing still loses its dirty
    // mark.
    setDirty(false);
    if (style & kNoDrawStyle) return;

    if (CBitmap* back = newBack ? newBack : pBackground) {
        drawPicture(back, context, size, backOffset);
    } else if (!bTransparencyEnabled) {
        context->setFillColor(backColor);
        context->fillRect(size);
        if (!(style & (k3DIn | k3DOut | kNoFrame))) {
            context->setFrameColor(frameColor);
            context->drawRect(size);
        }
    }
    if (style & (k3DIn | k3DOut)) {
        // A bevel: light on one pair of edges, dark on the other.
        const CColor light = (style & k3DIn) ? kBlackCColor : kWhiteCColor;
        // k3DIn gives black left and top edges with white right and bottom ones; k3DOut alone
        // gives the reverse. With both bits set k3DIn decides.
        const CColor dark = (style & k3DIn) ? kWhiteCColor : kBlackCColor;
        context->setFrameColor(light);
        context->moveTo(CPoint(size.left, size.bottom - 1));
        context->lineTo(CPoint(size.left, size.top));
        context->lineTo(CPoint(size.right - 1, size.top));
        context->setFrameColor(dark);
        context->lineTo(CPoint(size.right - 1, size.bottom - 1));
        context->lineTo(CPoint(size.left, size.bottom - 1));
    }
    if ((style & kNoTextStyle) || !string) return;

    CRect oldClip;
    context->getClipRect(oldClip);
    CRect clip(size);
    // Text stays inside both the control and the clip already in force; the old clip is put back
    // at the end.
    clip.bound(oldClip);
    context->setClipRect(clip);
    context->setFont(fontID, 0, txtFace);
    context->setFillColor(backColor);
    if (style & kShadowText) {
        CRect shadow(size);
        shadow.offset(1, 1);
        context->setFontColor(shadowColor);
        context->drawString(string, shadow, !bTextTransparencyEnabled, horiTxtAlign);
    }
    context->setFontColor(fontColor);
    context->drawString(string, size, !bTextTransparencyEnabled, horiTxtAlign);
    context->setClipRect(oldClip);
}

bool CParamDisplay::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CParamDisplay") == 0) || CControl::isTypeOf(name);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Null becomes an empty text, and anything longer is cut to its first 255 characters.
std::string clipped(const char* txt) {
    std::string t = txt ? txt : "";
    if (t.size() > CTextEdit::kMaxTextLength) t.resize(CTextEdit::kMaxTextLength);
    return t;
}

}  // namespace

CTextEdit::CTextEdit(const CRect& r, CControlListener* l, long t, const char* txt, CBitmap* background,
                     long s)
    : CParamDisplay(r, background, s), text(clipped(txt)) {
    listener = l;
    tag = t;
}

CTextEdit::~CTextEdit() = default;

void CTextEdit::setText(const char* txt) {
    storeText(clipped(txt));
}

// An equal text causes no repaint. No length limit applies here, so callers cut the text first.
void CTextEdit::storeText(const std::string& txt) {
    if (txt == text) return;
    text = txt;
    setDirty();
}

void CTextEdit::getText(char* txt) const {
    if (!txt) return;
    // std::string::copy writes no terminator, hence the next line. The buffer needs 256
    // characters: a stored text of 300 fills 0 to 254 and the zero goes to 255.
    const size_t n = text.copy(txt, kMaxTextLength);
    txt[n] = 0;
}

void CTextEdit::draw(CDrawContext* context) {
    if (editing && platformEdit && platformEdit->isVisible()) {
        // The entry field covers the control while it is edited.
        drawText(context, "");
        return;
    }
    drawText(context, text.c_str());
}

void CTextEdit::mouse(CDrawContext* context, CPoint&, long buttons) {
    if (!bMouseEnabled) return;
    if (buttons == -1) buttons = context->getMouseButtons();
    // With a modifier held the listener is asked first, and a nonzero answer ends the click before
    // it can start an edit.
    if (listener && (buttons & kModifierMask)) {
        if (listener->controlModifierClicked(context, this, buttons) != 0) return;
    }
    if (!(buttons & kLButton)) return;
    CFrame* frame = getFrame();
    if (frame && frame->getFocusView() == this) return;
    if ((style & kDoubleClickStyle) && !isDoubleClick()) return;
    takeFocus(context);
}

CRect CTextEdit::entryRect() const {
    CPoint origin(size.left, size.top);
    localToFrame(origin);
    return CRect(origin.h, origin.v, origin.h + size.width(), origin.v + size.height());
}

CTextEditStyle CTextEdit::entryStyle() const {
    CTextEditStyle editStyle;
    const CStandardFont& font = standardFont(fontID);
    editStyle.fontFamily = font.family;
    // Leaves two pixels of the height free but never goes below 1: a height of 12 allows at most
    // size 10, a height of 2 gives size 1.
    editStyle.fontSize = std::min<long>(font.size, std::max<long>(1, size.height() - 2));
    editStyle.horizontalAlign = horiTxtAlign;
    editStyle.multiLine = (style & kMultiLineStyle) != 0;
    editStyle.textColor = fontColor;
    editStyle.backColor = backColor;
    return editStyle;
}

void CTextEdit::takeFocus(CDrawContext*) {
    if (editing) return;
    // The entry field is made on the first edit and reused by later ones until the control is
    // removed.
    CFrame* frame = getFrame();
    if (!platformEdit && frame && frame->getPlatform())
        platformEdit = frame->getPlatform()->createTextEdit(*this);
    editing = true;
    escaped = false;
    savedText = text;
    beginEdit();
    if (platformEdit) {
        platformEdit->setText(text);
        platformEdit->show(entryRect(), entryStyle());
        platformEdit->focusAndSelectAll();
    }
    setDirty();
}

void CTextEdit::looseFocus(CDrawContext* context) {
    if (!editing) return;
    // Cleared before the field is hidden or the listener called, so a nested call arriving from
    // either returns at the check above.
    editing = false;
    if (platformEdit) {
        std::string typed = platformEdit->getText();
        if (typed.size() > maxTypedLength) typed.resize(maxTypedLength);
        for (char& c : typed) c = filterTypedChar(c);
        platformEdit->hide();
        bool changed = false;
        if (restoreOnEscape) {
            // Example: the text was "A" when the edit began, setText made it "B" meanwhile, and
            // the user typed "A". Here "A" is stored and no change is reported; with
            // restoreOnEscape off, the comparison is with "B" and the listener is called.
            const bool taken = !escaped && listener;
            changed = taken && typed != savedText;
            storeText(taken ? typed : savedText);
        } else if (!escaped && typed != text) {
            text = typed;
            changed = true;
        }
        if (changed && listener) {
            CDrawContext* ctx = context;
            std::unique_ptr<CDrawContext, void (*)(CDrawContext*)> own(nullptr,
                                                                       [](CDrawContext* c) { c->forget(); });
            // A context is made only when the caller gave none, and released when this block ends.
            // With no frame either, the listener gets a null context.
            if (!ctx && getFrame()) {
                ctx = new CDrawContext(getFrame(), nullptr);
                own.reset(ctx);
            }
            listener->valueChanged(ctx, this);
        }
    }
    // The edit began with a gesture; it always ends with one, entry field or not.
    escaped = false;
    endEdit();
    setDirty();
}

void CTextEdit::textEditEnded(bool accepted) {
    // Must be set before looseFocus, which reads it to decide whether the typed text counts.
    escaped = !accepted;
    looseFocus(nullptr);
}

bool CTextEdit::removed(CView* parent) {
    // Ends the edit before the base class handles the removal, so the listener still hears a
    // change and the gesture is closed.
    if (editing) looseFocus(nullptr);
    platformEdit.reset();
    return CParamDisplay::removed(parent);
}

bool CTextEdit::isTypeOf(const char* name) const {
    return (name && std::strcmp(name, "CTextEdit") == 0) || CParamDisplay::isTypeOf(name);
}
