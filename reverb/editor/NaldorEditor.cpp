// The editor object: construction, opening and closing the window, the idle pass (meters,
// welcome text, hover help) and the hand-over of parameter changes from other threads.
#include "reverb/editor/NaldorEditor.h"

#include <new>

#include "reverb/editor/CParameterEdit.h"
#include "reverb/editor/EditorControls.h"
#include "reverb/shell/DirectoryIterator.h"
#include "reverb/shell/Naldor_vst.h"
#include "platform/vstgui/PictureSets.h"

using namespace Kelmora;
using Kelmora::Persistence::CPreference;

namespace Naldor_Reverb {
namespace {

const char* const kWelcomeLines[6] = {"Welcome to", "", "Kelmora", "", "R e v e r b !", ""};
constexpr std::uint32_t kMeterInterval = 75;
constexpr long kMainBackgroundId = 10100;
constexpr long kPopupBackgroundId = 10015;

}  // namespace

const char* const kMakerWebPage = "https://www.kelmora-audio.example/";

NaldorEditor::NaldorEditor(AudioEffect* effect)
    : AEffGUIEditor(effect), controls(new Controls), bitmaps(new Bitmaps), browser(*this) {
    registerKelmoraReverbPictures();
    // Every change reaches the host through automateEdit: a press that changes nothing sends nothing.
    setBeginsWithFirstChange(true);
    frequencyScaling.SetNormalizedMin(0.0f);
    frequencyScaling.SetNormalizedMax(1.0f);
    frequencyScaling.exponent = 3.5f;
    decayScaling.SetNormalizedMin(0.0f);
    decayScaling.SetNormalizedMax(1.0f);
    decayScaling.exponent = 2.7027f;
    ratioScaling.SetNormalizedMin(0.0f);
    ratioScaling.SetNormalizedMax(1.0f);

    // The window takes the size of the main page's picture.
    CBitmap* background = new CBitmap(kMainBackgroundId);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(background->getHeight());
    rect.right = static_cast<VstInt16>(background->getWidth());
    background->forget();

    CPreference::Instance()->AddListener(this);
}

NaldorEditor::~NaldorEditor() {
    // A plug-in deleted with its window open (no effEditClose first): the window goes with it,
    // and a dialog still open ends without its answer.
    close();
    try {
        CPreference::Instance()->RemoveListener(this);
    } catch (const Persistence::CPreferenceException&) {
        // The store is already gone at process exit; nothing is left to unregister from.
    }
}

Naldor_vst* NaldorEditor::Effect() const {
    return static_cast<Naldor_vst*>(effect);
}

Naldor_vst* NaldorEditor::GetPresetEffect() {
    return Effect();
}

bool NaldorEditor::OnGuiThread() const {
    return guiThread.load() == std::this_thread::get_id();
}

bool NaldorEditor::setKnobMode(VstInt32) {
    return true;
}

platform::os::WindowHandle NaldorEditor::GetMessageOwner() {
    if (!OnGuiThread() || frame == nullptr) return nullptr;
    return frame->getSystemWindow();
}

bool NaldorEditor::open(void* parent) {
    guiThread = std::this_thread::get_id();
    opening = true;
    systemWindow = parent;
    CPreference* preferences = CPreference::Instance();
    preferences->Reload();
    ReadOpenPreferences();

    Frame* mainFrame = new Frame(CRect(0, 0, rect.right - rect.left, rect.bottom - rect.top), parent, this);
    frame = mainFrame;
    LoadBitmaps();
    Naldor_vst* fx = Effect();
    const bool replaced = programReplacedWhileClosed.exchange(false);
    // The controls show the engine's reflections and cut frequencies; an engine built for them on
    // demand pushes every parameter again without replacing the program. Built before the marks
    // are taken, so that what is marked while the controls are built (a host's program switch on
    // another thread) comes from elsewhere and stays marked for idle.
    if (fx != nullptr) {
        float cuts[2] = {0.0f, 0.0f};
        fx->EditorCommand(kCommandGetCutFrequencies, cuts, sizeof cuts);
        // The controls are built from the values current from here on.
        fx->EditorChanges().TakeAll([](int) {});
    }
    BuildControls();
    try {
        BuildPages();
    } catch (const std::bad_alloc&) {
        // Out of memory for the pages: the editor opens without controls, as after a failed build.
        for (CViewContainer** page : {&mainPage, &optionsPage}) {
            if (*page != nullptr) (*page)->forget();
            *page = nullptr;
        }
        ReleaseControls();
    }
    if (fx != nullptr) {
        Naldor_vst::PresetReader preset(*fx);
        presetProtected = preset->GetNormalized(kIsLocked) != 0.0f;
    }
    // Another program now stands where the file's was: Quick Save must not write it there.
    if (replaced) browser.ClearCurrentPresetPath();

    // The window's inside is the picture; the window manager draws the frame around it.
    CBitmap* popupBackground = new CBitmap(kPopupBackgroundId);
    parameterEdit = CParameterEdit::Create(
        this, parent, CRect(0, 0, popupBackground->getWidth(), popupBackground->getHeight()),
        popupBackground);
    popupBackground->forget();

    int wheel = 1;
    preferences->Get(Persistence::kMouseWheelEnable, &wheel);
    SetWheelRouterEnabled(wheel != 0);
    mainFrame->SetOwner(this);
    mainFrame->SetWheelEnabled(wheel != 0);
    if (parameterEdit != nullptr) parameterEdit->SetWheelEnabled(wheel != 0);

    SwitchView(0);
    InvalidateFrame(frame);
    SetPresetFolders();
    opened = true;
    opening = false;
    // A program replaced while the controls were built: idle shows it; the file is not its own.
    if (programReplacedWhileClosed.exchange(false)) browser.ClearCurrentPresetPath();
    return true;
}

void NaldorEditor::SetPresetFolders() {
    CPreference* preferences = CPreference::Instance();
    boost::filesystem::path factory, user;
    const bool hasFactory = preferences->Get(Persistence::kPresetPath, &factory);
    const bool hasUser = preferences->Get(Persistence::kUserPath, &user);
    const std::string factoryText = factory.generic_string();
    const std::string userText = user.generic_string();
    if (controls->presetMenu != nullptr) {
        if (hasFactory) controls->presetMenu->SetFactoryFolder(factoryText);
        if (hasUser) controls->presetMenu->SetUserFolder(userText);
    }
    browser.SetFolders(hasFactory ? &factoryText : nullptr, hasUser ? &userText : nullptr);
    browser.SetPresetMenu(controls->presetMenu);
    if (browser.GetIterator() != nullptr) {
        browser.GetIterator()->SetCurrent(boost::filesystem::path(browser.GetCurrentPresetPath()));
    }
    if (controls->presetMenu != nullptr) controls->presetMenu->SetCurrentFile(browser.GetCurrentPresetPath());
}

void NaldorEditor::close() {
    if (!opened) return;
    // An open dialog's answer has nothing left to go to: it is dropped, nothing is written.
    browser.EndDialogs();
    // A value being typed is committed as when the field loses focus, before the fields go.
    if (parameterEdit != nullptr) parameterEdit->FinishTyping();
    if (frame != nullptr) frame->setFocusView(nullptr);
    opened = false;
    delete parameterEdit;
    parameterEdit = nullptr;
    ReleaseBitmaps();
    if (frame != nullptr) {
        // The editor gives up its own references; the frame keeps the page it shows with its
        // controls until it goes, which a mouse loop still running (the host closing the editor
        // in the middle of a drag) delays until the loop has ended.
        browser.SetPresetMenu(nullptr);
        ReleaseControls();
        if (mainPage != nullptr) mainPage->forget();
        mainPage = nullptr;
        if (optionsPage != nullptr) optionsPage->forget();
        optionsPage = nullptr;
        crossoverFocused = false;
        CFrame* old = frame;
        frame = nullptr;
        old->forget();
    }
    AEffGUIEditor::close();  // ends the gestures still open
}

void NaldorEditor::ApplyPendingChanges() {
    Naldor_vst* fx = Effect();
    if (fx == nullptr || !fx->EditorChanges().Any()) return;
    Naldor_vst::PresetReader preset(*fx);
    fx->EditorChanges().TakeAll(
        [&](int index) { UpdateControls(index, preset->GetNormalized(index), preset.get()); });
}

void NaldorEditor::idle() {
    if (!opened) return;
    ApplyPendingChanges();
    if (viewMode != -1) {
        const std::uint32_t now = static_cast<std::uint32_t>(getTicks());
        if (firstIdle) {
            firstIdle = false;
            welcomeLastTick = now;
            nextMeterTick = now;
        }
        if (parameterEdit != nullptr) parameterEdit->idle();
        // Compared by difference: the tick count wraps after 49 days.
        if (static_cast<std::int32_t>(now - nextMeterTick) > 0) {
            nextMeterTick = now + kMeterInterval;
            float input = 0.0f, output = 0.0f;
            if (Naldor_vst* fx = Effect()) fx->ReadMeters(&input, &output);
            if (metersEnabled) {
                if (controls->inputMeter != nullptr) controls->inputMeter->setValue(input);
                if (controls->outputMeter != nullptr) controls->outputMeter->setValue(output);
            }
            if (welcomeActive) {
                welcomeRemaining -= static_cast<std::int32_t>(now - welcomeLastTick);
                welcomeLastTick = now;
                if (welcomeRemaining <= 0) {
                    welcomeActive = false;
                } else {
                    ShowWelcome(kWelcomeLines);
                }
            } else {
                UpdateHoverHint();
            }
        }
    }
    AEffGUIEditor::idle();
}

void NaldorEditor::InvalidateFrame(CFrame* target) {
    if (target == nullptr) return;
    CRect size;
    target->getSize(size);
    target->invalidate(CRect(0, 0, size.width(), size.height()));
}

IEffectEditor* CreateNaldorEditor(Naldor_vst* effect) {
    return new NaldorEditor(effect);
}

}  // namespace Naldor_Reverb
