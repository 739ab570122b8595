// The reverb's text fields. CTextEditEx is the kit's text edit whose text cannot be replaced
// from outside while the user types in it (the editor's value fields follow the parameters).
// CTextEdit2 is a one-line field that edits through the platform's entry field: Return or a
// click elsewhere takes the typed text, Escape restores the old one, decimal commas can become
// points, and the listener hears only of a text that really changed.
#pragma once

#include "platform/vstgui/vstgui.h"

#include <memory>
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

class CTextEdit2 : public CParamDisplay, public ITextEditListener {
public:
    static constexpr size_t kMaxEditLength = 255;  // what the entry field takes
    static constexpr size_t kMaxReadLength = 511;  // what is read back from it

    CTextEdit2(const CRect& size, CControlListener* listener, long tag, const std::string& text,
               CBitmap* background = nullptr, long style = 0);
    ~CTextEdit2() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void looseFocus(CDrawContext* context = nullptr) override;
    void takeFocus(CDrawContext* context = nullptr) override;
    bool removed(CView* parent) override;
    bool isTypeOf(const char* name) const override;

    // Marks the field dirty only when the text changes; an open entry field keeps what it shows.
    virtual void SetText(const std::string& text);
    virtual const std::string& GetText() const { return text; }
    virtual void SetCommaToPoint(bool on) { commaToPoint = on; }
    virtual bool GetCommaToPoint() const { return commaToPoint; }

    bool IsEditing() const { return editing; }
    // How the entry field was made (its place in the frame and its look), for tests.
    const CRect& GetEditRect() const { return editRect; }
    const CTextEditStyle& GetEditStyle() const { return editStyle; }

    // From the entry field: Return or loss of focus (accepted), Escape (not).
    void textEditEnded(bool accepted) override;

private:
    void createEditWindow();

    std::unique_ptr<IPlatformTextEdit> editWindow;
    bool escapePressed = false;
    bool editing = false;
    std::string text;
    std::string savedText;
    bool commaToPoint = false;
    CRect editRect;
    CTextEditStyle editStyle;
};

}  // namespace Kelmora::GUI
