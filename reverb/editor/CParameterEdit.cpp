/*
 * Turns what the user does in the popup into host automation of one parameter, and shows that
 * parameter's name, unit, value and limits. Create makes the object, sets the frame's picture and
 * then builds the controls. The controls report to valueChanged, which works out a normalized
 * value and hands it to the main editor's automateEdit. parameterIndex ties the parts together:
 * SetParameterIndex changes it, and the wheels, the value field and the edit gestures act on it.
 * The preset is read through short-lived PresetReader objects, which valueChanged ends before it
 * calls automateEdit.
 */
#include "reverb/editor/CParameterEdit.h"

#include <cstdio>
#include <new>

#include "reverb/controls/CButtonsEx.h"
#include "reverb/controls/CLabel.h"
#include "reverb/controls/CWheel.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/editor/NaldorEditor.h"
#include "reverb/programs/CPreset.h"
#include "reverb/shell/Naldor_vst.h"

using namespace Kelmora;
using namespace Kelmora::GUI;

namespace Naldor_Reverb {
namespace {

const CColor kWhite{255, 255, 255, 255};
const CColor kBlack{0, 0, 0, 255};
const CColor kFieldBack{70, 63, 56, 255};
constexpr long kPopupFont = 3;

// "%s" with at most `limit` characters of the text.
std::string Cut(const std::string& text, std::size_t limit) {
    // substr shortens the count by itself, so a text shorter than the limit, even an empty one,
    // comes back whole.
    return text.substr(0, limit);
}

}  // namespace

// Turns a menu entry into a parameter index, or -1 for an entry outside the menu. Entries 0 and 1
// map to themselves, and from 2 on the index is one higher: entry 2 gives parameter 3 and the last
// entry, 19, gives 20.
int CParameterEdit::MenuParameter(long entry) {
    if (entry < 0 || entry >= kMenuParameterCount) return -1;
    return entry < 2 ? int(entry) : int(entry) + 1;  // Rev Type (2) is not offered
}

CParameterEdit::CParameterEdit(NaldorEditor* editor, void* owner, const CRect& size)
    : CPopupWindowServer(owner, size), mainEditor(editor) {}

// The control pointers own nothing, so there is nothing to release here; the base destructor gives
// up the frame that holds the controls.
CParameterEdit::~CParameterEdit() = default;

CParameterEdit* CParameterEdit::Create(NaldorEditor* editor, void* owner, const CRect& size,
                                       CBitmap* background) {
    auto* popup = new (std::nothrow) CParameterEdit(editor, owner, size);
    if (popup == nullptr) return nullptr;
    // The picture has to be set before BuildControls, which reads it back from the frame and gives
    // it to the value field, the labels and the menu.
    if (popup->frame != nullptr) popup->SetFrameBackground(background);
    popup->BuildControls();
    return popup;
}

void CParameterEdit::BuildControls() {
    if (frame == nullptr) return;
    // Each new bitmap starts with one reference that belongs to this function; it is given back at
    // the end, after the controls have been made with the pictures. The background comes from the
    // frame and is not ours to forget.
    CBitmap* wheelStrip = new CBitmap(10016);
    CBitmap* minimumPicture = new CBitmap(10019);
    CBitmap* maximumPicture = new CBitmap(10018);
    CBitmap* defaultPicture = new CBitmap(10017);
    CBitmap* background = frame->getBackground();

    // Passes a control to the frame and drops our reference, so the member pointers set from the
    // result stay valid only as long as the frame holds the controls.
    const auto add = [this](auto* control) {
        frame->addView(control);
        control->forget();  // the frame holds it
        return control;
    };
    namespace L = reverb_layout;
    // One unit of the coarse step equals ten of the medium and a hundred of the fine one: 0.01,
    // 0.001 and 0.0001.
    coarseWheel =
        add(new CWheel(RectOf(L::kPopupWheels[0]), 0.01f, this, kCoarseWheelTag, 24, wheelStrip, false));
    mediumWheel =
        add(new CWheel(RectOf(L::kPopupWheels[1]), 0.001f, this, kMediumWheelTag, 24, wheelStrip, false));
    fineWheel =
        add(new CWheel(RectOf(L::kPopupWheels[2]), 0.0001f, this, kFineWheelTag, 24, wheelStrip, false));
    const CRect labelRect(11, 16, 82, 28);
    maximumButton = add(new CLabelButton(RectOf(L::kPopupMaximum), this, kMaximumTag, 32, maximumPicture,
                                         labelRect, CPoint(0, 0)));
    minimumButton = add(new CLabelButton(RectOf(L::kPopupMinimum), this, kMinimumTag, 32, minimumPicture,
                                         labelRect, CPoint(0, 0)));
    defaultButton = add(new CLabelButton(RectOf(L::kPopupDefault), this, kDefaultTag, 32, defaultPicture,
                                         labelRect, CPoint(0, 0)));

    const CRect fieldRect = RectOf(L::kPopupValue);
    auto* field = new CTextEdit(fieldRect, this, kValueFieldTag, "", background, 0);
    // The offset equals the field's own position, so the part of the picture drawn behind the text
    // lines up with the frame's picture around it.
    field->setBackOffset(CPoint(fieldRect.left, fieldRect.top));
    field->setFontColor(kWhite);
    field->setBackColor(kFieldBack);
    field->setHoriAlign(2);
    field->setFont(kPopupFont);
    field->setTransparency(false);
    field->setTextTransparency(true);
    valueField = add(field);

    const auto makeLabel = [&](const CRect& r, long align) {
        auto* label = new CLabel(r, "");
        label->setBackground(background);
        label->setBackOffset(CPoint(r.left, r.top));
        label->setFontColor(kWhite);
        label->setBackColor(kBlack);
        label->setHoriAlign(align);
        label->setFont(kPopupFont);
        label->setTransparency(false);
        label->setTextTransparency(true);
        return add(label);
    };
    nameLabel = makeLabel(RectOf(L::kPopupName), 0);
    unitLabel = makeLabel(RectOf(L::kPopupUnit), 0);

    parameterMenu =
        new COptionMenu(RectOf(L::kPopupMenu), this, kParameterMenuTag, background, nullptr, kNoDrawStyle);
    if (Naldor_vst* fx = static_cast<Naldor_vst*>(mainEditor->getEffect())) {
        Naldor_vst::PresetReader preset(*fx);
        // Entries are added in the order MenuParameter counts them, because valueChanged sends the
        // chosen position back through it. Without an effect the menu stays empty.
        for (long entry = 0; entry < kMenuParameterCount; ++entry) {
            parameterMenu->addEntry(Cut(preset->GetParameterName(MenuParameter(entry)), 200).c_str());
        }
    }
    add(parameterMenu);
    frame->setDirty(true);

    wheelStrip->forget();
    minimumPicture->forget();
    maximumPicture->forget();
    defaultPicture->forget();
}

// Only clears the pointers, since their references were given up when the controls were added. The
// methods that test for null then skip the controls.
void CParameterEdit::ReleaseControls() {
    coarseWheel = mediumWheel = fineWheel = nullptr;
    maximumButton = minimumButton = defaultButton = nullptr;
    valueField = nullptr;
    nameLabel = unitLabel = nullptr;
    parameterMenu = nullptr;
}

CControl* CParameterEdit::GetControl(long tag) const {
    switch (tag) {
        case kCoarseWheelTag:
            return coarseWheel;
        case kMediumWheelTag:
            return mediumWheel;
        case kFineWheelTag:
            return fineWheel;
        case kMaximumTag:
            return maximumButton;
        case kMinimumTag:
            return minimumButton;
        case kDefaultTag:
            return defaultButton;
        case kValueFieldTag:
            return valueField;
        case kParameterMenuTag:
            return parameterMenu;
        default:
            return nullptr;
    }
}

std::string CParameterEdit::GetValueText() const {
    if (valueField == nullptr) return std::string();
    char text[256] = {};
    valueField->getText(text);
    return text;
}

void CParameterEdit::SetValueText(const std::string& text) {
    if (valueField != nullptr) valueField->setText(text.c_str());
}

// The field reports its text through valueChanged, which applies it to parameterIndex, so this
// must run before the index changes.
void CParameterEdit::FinishTyping() {
    if (valueField != nullptr) valueField->looseFocus(nullptr);
}

void CParameterEdit::OnBeforeHide() {
    FinishTyping();
}

// Makes the popup show another parameter, all but the wheels, which Refresh sets. The index is
// stored even when there is no effect or current preset; the texts then stay as they were.
void CParameterEdit::SetParameterIndex(int index) {
    // What was typed belongs to the parameter shown so far, and so does its gesture.
    FinishTyping();
    parameterIndex = index;
    Naldor_vst* fx = static_cast<Naldor_vst*>(mainEditor->getEffect());
    if (fx == nullptr || fx->GetCurrentPreset() == nullptr) return;
    Naldor_vst::PresetReader preset(*fx);
    const std::string name = Cut(preset->GetParameterName(index), 200);
    const std::string unit = Cut(preset->GetUnit(index), 8);
    // A parameter named Decay with the unit s gives the title "Kelmora Reverb Decay [ s ]", the
    // name label "Decay:" and the unit label "[ s ]".
    SetTitle("Kelmora Reverb " + name + " [ " + unit + " ]");
    SetValueText(preset->GetDisplayText(index));
    if (nameLabel != nullptr) nameLabel->SetText((name + ":").c_str());
    if (unitLabel != nullptr) unitLabel->SetText(("[ " + unit + " ]").c_str());
    // The three buttons carry the values they set, written as this parameter's text, so they have
    // to be relabelled with each change of parameter.
    if (maximumButton != nullptr)
        maximumButton->SetLabel(preset->ValueToText(index, preset->GetMax(index)).c_str());
    if (defaultButton != nullptr)
        defaultButton->SetLabel(preset->ValueToText(index, preset->GetDefault(index)).c_str());
    if (minimumButton != nullptr)
        minimumButton->SetLabel(preset->ValueToText(index, preset->GetMin(index)).c_str());
}

// Refresh reads parameterIndex, so the index comes first; Show comes last so that the window
// appears with the new values already in place.
void CParameterEdit::OpenForParameter(int index) {
    SetParameterIndex(index);
    Refresh();
    Show();
}

void CParameterEdit::OpenBeside(int index, const CRect& controlOnScreen, const CRect& screen) {
    SetParameterIndex(index);
    Refresh();
    ShowBeside(controlOnScreen, screen);
}

// Copies the current value from the preset into the field and the wheels. Text and number are
// taken under one reader, and the controls are touched after it has ended.
void CParameterEdit::Refresh() {
    Naldor_vst* fx = static_cast<Naldor_vst*>(mainEditor->getEffect());
    if (fx == nullptr || fx->GetCurrentPreset() == nullptr) return;
    std::string text;
    float n = 0.0f;
    {
        Naldor_vst::PresetReader preset(*fx);
        text = preset->GetDisplayText(parameterIndex);
        n = preset->GetNormalized(parameterIndex);
    }
    SetValueText(text);
    // All three wheels get the same normalized value; they differ in step, not in position, so
    // turning any of them starts from the current value.
    for (CControl* wheel : {static_cast<CControl*>(coarseWheel), static_cast<CControl*>(mediumWheel),
                            static_cast<CControl*>(fineWheel)}) {
        if (wheel != nullptr) wheel->setValue(n);
    }
}

// The argument is ignored because it is a popup tag, not a parameter: the coarse wheel has tag 1,
// but with parameter 7 shown the gesture must be reported for 7. The qualified call runs the base
// class version, whatever NaldorEditor overrides.
void CParameterEdit::beginEdit(long) {
    mainEditor->AEffGUIEditor::beginEdit(parameterIndex);
}

void CParameterEdit::endEdit(long) {
    mainEditor->AEffGUIEditor::endEdit(parameterIndex);
}

// Gives idle time to the main editor first and then to this popup, so both are served while a
// control here is in use.
void CParameterEdit::doIdleStuff() {
    mainEditor->AEffGUIEditor::doIdleStuff();
    CPopupWindowServer::doIdleStuff();
}

void CParameterEdit::valueChanged(CDrawContext*, CControl* control) {
    Naldor_vst* fx = static_cast<Naldor_vst*>(mainEditor->getEffect());
    if (control == nullptr || fx == nullptr || fx->GetCurrentPreset() == nullptr) return;
    const int index = parameterIndex;
    // Sends the maximum, minimum or default, chosen by the member function passed in. These
    // getters return values in the parameter's unit, so ToNormalized has to convert them before
    // automateEdit.
    const auto limit = [&](ParameterValue (CPreset::*which)(int) const) {
        float n = 0.0f;
        {
            Naldor_vst::PresetReader preset(*fx);
            n = preset->ToNormalized(index, ((*preset).*which)(index));
        }
        mainEditor->automateEdit(index, n);
    };
    switch (control->getTag()) {
        case kCoarseWheelTag:
        case kMediumWheelTag:
        case kFineWheelTag:
            // A wheel already holds a normalized value, so it needs no conversion.
            mainEditor->automateEdit(index, control->getValue());
            break;
        case kMaximumTag:
            limit(&CPreset::GetMax);
            break;
        case kMinimumTag:
            limit(&CPreset::GetMin);
            break;
        case kDefaultTag:
            limit(&CPreset::GetDefault);
            break;
        case kValueFieldTag: {
            ParameterValue value(0);
            bool parsed = false;
            float n = 0.0f;
            {
                Naldor_vst::PresetReader preset(*fx);
                // As typed: the reader takes a decimal comma and refuses "1,000", which could be
                // a thousand or one.
                parsed = preset->TextToValue(index, GetValueText(), &value);
                if (parsed) n = preset->ToNormalized(index, value);
            }
            // Text that could not be read changes nothing in the parameter.
            if (parsed) mainEditor->automateEdit(index, n);
            std::string text;
            {
                // A second reader fetches the text after the edit, so the field shows what the
                // preset now holds in its usual format, and a refused entry is replaced by the
                // current value.
                Naldor_vst::PresetReader preset(*fx);
                text = preset->GetDisplayText(index);
            }
            SetValueText(text);
            break;
        }
        case kParameterMenuTag: {
            // An entry outside the list (the menu reports only its own) is ignored.
            const int parameter = MenuParameter(parameterMenu != nullptr ? parameterMenu->getCurrent() : -1);
            if (parameter >= 0) OpenForParameter(parameter);
            break;
        }
        default:
            break;
    }
}

}  // namespace Naldor_Reverb
