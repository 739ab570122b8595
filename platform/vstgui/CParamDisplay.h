// Text controls: CParamDisplay shows a value as text over a background or a filled box;
// CTextEdit lets the user type the text in a platform entry field.
#pragma once

#include "platform/vstgui/CControl.h"

#include <memory>
#include <string>

enum CParamDisplayStyle {
    kNoFrame = 1 << 0,
    kShadowText = 1 << 2,
    k3DIn = 1 << 3,
    k3DOut = 1 << 4,
    kPopupStyle = 1 << 5,
    kCheckStyle = 1 << 10,
    kMultipleCheckStyle = kCheckStyle | 1,
    kNoTextStyle = 1 << 11,
    kNoDrawStyle = 1 << 12,
    kDoubleClickStyle = 1 << 13,
    kMultiLineStyle = 1 << 15
};

class CParamDisplay : public CControl {
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    virtual void setFont(long id) {
        fontID = id;
        setDirty();
    }
    long getFont() const { return fontID; }
    virtual void setFontColor(const CColor& color) {
        fontColor = color;
        setDirty();
    }
    CColor getFontColor() const { return fontColor; }
    virtual void setBackColor(const CColor& color) {
        backColor = color;
        setDirty();
    }
    CColor getBackColor() const { return backColor; }
    virtual void setFrameColor(const CColor& color) {
        frameColor = color;
        setDirty();
    }
    CColor getFrameColor() const { return frameColor; }
    virtual void setShadowColor(const CColor& color) {
        shadowColor = color;
        setDirty();
    }
    CColor getShadowColor() const { return shadowColor; }
    virtual void setHoriAlign(long align) {
        horiTxtAlign = align;
        setDirty();
    }
    long getHoriAlign() const { return horiTxtAlign; }
    virtual void setTxtFace(long face) {
        txtFace = face;
        setDirty();
    }
    long getTxtFace() const { return txtFace; }
    virtual void setStyle(long val) {
        style = val;
        setDirty();
    }
    long getStyle() const { return style; }
    virtual void setTextTransparency(bool val) {
        bTextTransparencyEnabled = val;
        setDirty();
    }
    bool getTextTransparency() const { return bTextTransparencyEnabled; }

    // Converts the value to the text shown; without one the value is printed with two decimals.
    void setStringConvert(void (*convert)(float value, char* string)) { stringConvert = convert; }
    void setStringConvert(void (*convert)(float value, char* string, void* userData), void* data) {
        stringConvert2 = convert;
        userData = data;
    }

protected:
    // Background (bitmap from the back offset, or the back colour and a frame), then the text.
    void drawText(CDrawContext* context, const char* string, CBitmap* newBack = nullptr);

    void (*stringConvert)(float, char*) = nullptr;
    void (*stringConvert2)(float, char*, void*) = nullptr;
    void* userData = nullptr;
    long horiTxtAlign = 1;
    long style;
    long fontID = 3;
    long txtFace = 0;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CColor shadowColor = kRedCColor;
    bool bTextTransparencyEnabled = false;
};

class CTextEdit : public CParamDisplay, public ITextEditListener {
public:
    // The longest text setText keeps: what fits getText's buffer of 256 characters.
    static constexpr size_t kMaxTextLength = 255;

    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* txt = nullptr,
              CBitmap* background = nullptr, long style = 0);
    ~CTextEdit() override;

    virtual void setText(const char* txt);
    // Copies at most kMaxTextLength characters and the terminating zero.
    virtual void getText(char* txt) const;
    const char* getTextPointer() const { return text.c_str(); }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    // Opens an edit (begin of the gesture included) even where no entry field can be made.
    void takeFocus(CDrawContext* context = nullptr) override;
    void looseFocus(CDrawContext* context = nullptr) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;

    bool isEditing() const { return editing; }
    // From the platform's entry field.
    void textEditEnded(bool accepted) override;

    // How many characters of the entry field's text an edit takes.
    void setMaxTypedLength(size_t length) { maxTypedLength = length; }
    size_t getMaxTypedLength() const { return maxTypedLength; }
    // On: an edit ended with Escape, or one no listener hears, puts back the text from before
    // the edit (also over a text set meanwhile), and a change is judged against that text.
    // Off: Escape keeps the text the field has.
    void setRestoreOnEscape(bool on) { restoreOnEscape = on; }
    bool getRestoreOnEscape() const { return restoreOnEscape; }

protected:
    // Every character taken from the entry field passes through here.
    virtual char filterTypedChar(char c) const { return c; }
    // Where the entry field goes, in frame coordinates; asked for at each edit.
    virtual CRect entryRect() const;
    CTextEditStyle entryStyle() const;
    // Stores txt whole and marks the field dirty when the text changed.
    void storeText(const std::string& txt);

    std::string text;
    std::string savedText;  // the text when the edit began
    std::unique_ptr<IPlatformTextEdit> platformEdit;
    bool editing = false;
    bool escaped = false;
    size_t maxTypedLength = kMaxTextLength;
    bool restoreOnEscape = false;
};
