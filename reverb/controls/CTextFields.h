// The reverb's text fields. CTextEditEx is the kit's text edit whose text cannot be replaced
// from outside while the user types in it (the editor's value fields follow the parameters).
// CTextEdit2 is the kit's text edit keeping any length of text: Return or a click elsewhere
// takes the typed text, Escape restores the text from before the edit, decimal commas can
// become points, and the listener hears only of a text that really changed.
#pragma once

#include "platform/vstgui/vstgui.h"

#include <string>

namespace Kelmora::GUI {

class CTextEditEx : public CTextEdit {
public:
    CTextEditEx(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
                CBitmap* background = nullptr, long style = 0);
    ~CTextEditEx() override;

    void looseFocus(CDrawContext* context = nullptr) override;
    void takeFocus(CDrawContext* context = nullptr) override;
    // Ignored while the field is being edited.
    void setText(const char* text) override;

    virtual void SetUpdateFlag(bool on) { updateFlag = on; }
    virtual bool GetUpdateFlag() const { return updateFlag; }

private:
    bool updateFlag = true;
};

class CTextEdit2 : public CTextEdit {
public:
    static constexpr size_t kMaxReadLength = 511;  // what an edit takes from the entry field

    CTextEdit2(const CRect& size, CControlListener* listener, long tag, const std::string& text,
               CBitmap* background = nullptr, long style = 0);
    ~CTextEdit2() override;

    // The text stays drawn under the open entry field.
    void draw(CDrawContext* context) override;
    bool isTypeOf(const char* name) const override;

    // Keeps the text whole and marks the field dirty only when it changes; an open entry field
    // keeps what it shows.
    virtual void SetText(const std::string& text);
    virtual const std::string& GetText() const { return text; }
    virtual void SetCommaToPoint(bool on) { commaToPoint = on; }
    virtual bool GetCommaToPoint() const { return commaToPoint; }

protected:
    char filterTypedChar(char c) const override;
    CRect entryRect() const override;

private:
    bool commaToPoint = false;
};

}  // namespace Kelmora::GUI
