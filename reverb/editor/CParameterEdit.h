#pragma once
// The popup editor of one parameter: three wheels that move its normalized value by 0.01,
// 0.001 and 0.0001, buttons for its maximum, default and minimum, a field that takes a value
// in the parameter's unit, and a menu that switches to another parameter.
#include "reverb/editor/CPopupWindowServer.h"

namespace Kelmora::GUI {
class CLabel;
class CLabelButton;
class CWheel;
}  // namespace Kelmora::GUI

namespace Naldor_Reverb {

class NaldorEditor;

class CParameterEdit : public Kelmora::CPopupWindowServer {
public:
    // Popup control tags (not parameter indexes).
    enum Tag : long {
        kCoarseWheelTag = 1,
        kMediumWheelTag = 2,
        kFineWheelTag = 3,
        kMaximumTag = 4,
        kMinimumTag = 5,
        kDefaultTag = 6,
        kValueFieldTag = 7,
        kParameterMenuTag = 8,
    };
    // The parameters the menu offers, in its order: Dry and Wet level, then Decay to Hi Cut.
    static constexpr int kMenuParameterCount = 20;
    static int MenuParameter(long entry);

    // Null when the popup cannot be made. The caller keeps its own reference to the picture.
    static CParameterEdit* Create(NaldorEditor* editor, void* owner, const CRect& size, CBitmap* background);
    ~CParameterEdit() override;

    void BuildControls() override;
    void ReleaseControls() override;
    void beginEdit(long index) override;
    void endEdit(long index) override;
    void doIdleStuff() override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    virtual void SetParameterIndex(int index);
    virtual int GetParameterIndex() const { return parameterIndex; }
    virtual void OpenForParameter(int index);
    // Opens it for the parameter next to the control that edits it (a rectangle of the screen),
    // inside the screen's area.
    virtual void OpenBeside(int index, const CRect& controlOnScreen, const CRect& screen);
    virtual void Refresh();
    // The value field gives up the focus: what was typed is committed (Escape has cancelled it
    // already) and the field's gesture ends. Closing the window does the same.
    void FinishTyping();
    void OnBeforeHide() override;

    // The controls, for tests (null until built).
    CControl* GetControl(long tag) const;
    Kelmora::GUI::CLabel* GetNameLabel() const { return nameLabel; }
    Kelmora::GUI::CLabel* GetUnitLabel() const { return unitLabel; }
    std::string GetValueText() const;

private:
    CParameterEdit(NaldorEditor* editor, void* owner, const CRect& size);
    void SetValueText(const std::string& text);

    NaldorEditor* mainEditor;
    int parameterIndex = 0;
    Kelmora::GUI::CWheel* coarseWheel = nullptr;
    Kelmora::GUI::CWheel* mediumWheel = nullptr;
    Kelmora::GUI::CWheel* fineWheel = nullptr;
    Kelmora::GUI::CLabelButton* maximumButton = nullptr;
    Kelmora::GUI::CLabelButton* minimumButton = nullptr;
    Kelmora::GUI::CLabelButton* defaultButton = nullptr;
    CTextEdit* valueField = nullptr;
    Kelmora::GUI::CLabel* nameLabel = nullptr;
    Kelmora::GUI::CLabel* unitLabel = nullptr;
    COptionMenu* parameterMenu = nullptr;
};

}  // namespace Naldor_Reverb
