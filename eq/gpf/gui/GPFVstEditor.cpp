/*
 * Runs the life of a plug-in editor window and of the frame inside it. open builds the controls
 * and close takes them down; in between, idle carries out work that other calls have left as
 * marks: a new background, a rebuild after a channel change, a full update. Control changes travel
 * the other way, through SetParameterFromControl to the effect. GPFFrame paints the background and
 * the views, directly or through an offscreen context, and offers certain clicks to the support
 * menu before the controls get them.
 */
#include "eq/gpf/gui/GPFVstEditor.h"

#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFSupportMenu.h"

#include <new>

namespace GenericPluginFramework {

GPFVstEditor::GPFVstEditor(AudioEffect* e, int16_t id)
    : GPFEffectSaver(e), AEffGUIEditor(e), GPFParaConnectionList(this), backgroundId(id) {
    // Null when the effect is not a framework effect, which is why later uses test it.
    frameworkEffect = dynamic_cast<GPFAudioEffectX*>(e);
    background = GPFGetPicture(id, true);
    if (!background) {
        // The effect must not keep a pointer to an editor that never came to be.
        if (e && e->getEditor() == this) e->setEditor(nullptr);
        CommonThrow(CommonCode::OutOfMemory);
    }
    // ERect is ordered top, left, bottom, right, so the height comes before the width.
    rect = ERect{0, 0, VstInt16(background->getHeight()), VstInt16(background->getWidth())};
    // Every control's value reaches the host through SetParameterFromControl.
    setBeginsWithFirstChange(true);
}

GPFVstEditor::~GPFVstEditor() {
    // Covers an editor destroyed while its window is still open. Inside a destructor the virtual
    // call reaches this class's version, not an override in a derived class.
    if (frame) DestroyControls();
    Clear();
}

bool GPFVstEditor::open(void* window) {
    AEffGUIEditor::open(window);
    // Recorded before the controls are made, since IsEditorThread decides whether setParameter and
    // UpdateAllControls may touch them.
    editorThread = std::this_thread::get_id();
    needsFullUpdate = 1;
    // Controls made below already use the current channel counts, so an older request to rebuild
    // is void.
    reopenPending = 0;
    CreateControls(GetNumInputs(), GetNumOutputs());
    if (frameworkEffect) frameworkEffect->SetFlags(kGPFEditorOpen, true);
    return true;
}

void GPFVstEditor::close() {
    // The controls go first, while the window that holds them still exists; the base class closes
    // last.
    DestroyControls();
    // A window closed in the middle of a gesture ends it for the host.
    endOpenEdits();
    if (frameworkEffect) frameworkEffect->SetFlags(kGPFEditorOpen, false);
    AEffGUIEditor::close();
}

bool GPFVstEditor::IsOpen() {
    return frameworkEffect && frameworkEffect->TestFlags(kGPFEditorOpen);
}

void GPFVstEditor::idle() {
    if (isInIdleStuff()) return;
    if (frameworkEffect) frameworkEffect->ReportMovedParameters();
    if (frameworkEffect && frameworkEffect->DeliverMessage(false) && frame) frame->redraw();
    ApplyPendingBackground();
    // A rebuild deletes the controls, so it waits while one of them is inside its mouse loop; the
    // mark stays set until then.
    if (!inMouseLoop) ReopenIfNeeded();
    if (frame) {
        // Reading and clearing in one step keeps a mark that another thread sets during the
        // update: it is served at the next idle.
        if (needsFullUpdate.exchange(0) != 0) UpdateAllControls();
        GPFVstPreset* program = GetCurrentPreset();
        if (program && program->GetChanged() != 0) {
            Update(-1);
            AEffGUIEditor::postUpdate();
        }
    }
    AEffGUIEditor::idle();
}

void GPFVstEditor::doIdleStuff() {
    // Calls can nest; only the outermost one clears the flag, so an inner pass does not end the
    // protection early.
    const bool outer = !inMouseLoop;
    inMouseLoop = true;
    AEffGUIEditor::doIdleStuff();
    if (outer) inMouseLoop = false;
}

void GPFVstEditor::setParameter(long index, float) {
    // Only the editor's own thread touches controls; elsewhere the parameter's change counter
    // is the mark that the next idle serves.
    if (IsEditorThread() && frame) Update(int32_t(index));
}

void GPFVstEditor::UpdateAllControls() {
    // Off the editor's thread, or without a frame, the request becomes a mark for a later idle.
    if (!IsEditorThread() || !frame) {
        needsFullUpdate = 1;
        return;
    }
    GPFVstPreset* program = GetCurrentPreset();
    if (!program) return;
    for (GPFParaConnection* connection : connections) {
        if (GPFParameterBase* parameter = program->GetParameter(connection->GetIndex()))
            connection->SetResetValue(parameter->GetNormalized());
    }
}

CommonResult GPFVstEditor::OnChannelsChanged(int32_t, int32_t) {
    // May come from a host thread: only the mark here; the idle checks for a frame.
    if (reopenOnChannelChange) reopenPending = 1;
    return 0;
}

void GPFVstEditor::SetParameterFromControl(int32_t index, float value, float before) {
    GPFVstPreset* program = GetCurrentPreset();
    if (!program || !frameworkEffect) return;
    GPFParameterBase* parameter = program->GetParameter(index);
    if (!parameter) return;
    // A parameter without the automatable flag is set in the effect directly; `before` plays no
    // part then.
    if (!parameter->TestFlags(kGPFParamAutomatable)) {
        frameworkEffect->setOwnParameter(index, value);
        return;
    }
    automateEdit(index, value, before);
}

int32_t GPFVstEditor::AddControl(GPFControl* control) {
    CControl* kit = control ? control->GetControl() : nullptr;
    if (!kit) return 0;
    // A container set by SetContainer takes the control in place of the frame.
    CViewContainer* target = container ? container : frame;
    if (!target) return 0;
    target->addView(kit);
    GPFParaConnectionList::AddControl(control, kOwnTag);
    return 1;
}

int32_t GPFVstEditor::SetBackground(int32_t id) {
    // Nothing changes until the next idle, and a second call before it replaces the first. The
    // value -1 stands for no request.
    pendingBackgroundId = id;
    return 1;
}

GPFFrame* GPFVstEditor::GetGPFFrame() const {
    return dynamic_cast<GPFFrame*>(frame);
}

void* GPFVstEditor::GetSystemWindow() const {
    return frame ? frame->getSystemWindow() : nullptr;
}

CommonResult GPFVstEditor::CreateControls(int32_t, int32_t) {
    const CRect size(0, 0, background->getWidth(), background->getHeight());
    auto* made = new (std::nothrow) GPFFrame(size, systemWindow, this);
    if (!made) return CommonCode::Fail;
    frame = made;
    made->SetBackgroundPicture(background);
    made->SetTransparent(transparentBackground);
    // New controls do not show the program's values yet; marking all parameters as changed lets
    // the idle bring them up to date.
    if (GPFVstPreset* program = GetCurrentPreset()) program->MarkAllParametersChanged();
    return 0;
}

CommonResult GPFVstEditor::DestroyControls() {
    // A dialog still open ends unanswered before anything its answer could reach goes.
    if (frame) frame->cancelDialog();
    // The connections go before the frame releases its views, so the table does not keep pointers
    // to deleted controls.
    Clear();
    if (frame) {
        CFrame* old = frame;
        // Cleared before the release, so anything that looks at the member during the teardown
        // finds no frame.
        frame = nullptr;
        old->forget();
    }
    container = nullptr;
    return 0;
}

void GPFVstEditor::ReportMessage(int32_t code, int32_t flags) {
    if (frameworkEffect) frameworkEffect->SetMessage(code, flags);
}

int32_t GPFVstEditor::GetNumInputs() {
    return frameworkEffect ? frameworkEffect->GetNumAlgorithmInputs() : 0;
}

int32_t GPFVstEditor::GetNumOutputs() {
    return frameworkEffect ? frameworkEffect->GetNumAlgorithmOutputs() : 0;
}

CommonResult GPFVstEditor::ApplyPendingBackground() {
    if (pendingBackgroundId == -1) return 0;
    const int32_t id = pendingBackgroundId;
    // Cleared before the picture is loaded, so an id without a picture is tried once and not at
    // each idle.
    pendingBackgroundId = -1;
    CBitmap* picture = GPFGetPicture(id, true);
    if (!picture) return 0;
    backgroundId = id;
    background = picture;
    rect = ERect{0, 0, VstInt16(picture->getHeight()), VstInt16(picture->getWidth())};
    if (frameworkEffect)
        frameworkEffect->sizeWindow(VstInt32(picture->getWidth()), VstInt32(picture->getHeight()));
    if (GPFFrame* f = GetGPFFrame()) {
        f->setSize(picture->getWidth(), picture->getHeight());
        f->SetBackground(id);
    }
    return 0;
}

CommonResult GPFVstEditor::ReopenIfNeeded() {
    // The user's dialog outlives a channel change: its answer is taken first, and the controls
    // are rebuilt at the first idle after it (the mark stays until then).
    if (frame && frame->isDialogOpen()) return 0;
    if (reopenPending.exchange(0) == 0) return 0;
    // The mark is used up here even without a frame; open builds with the current channel counts
    // anyway.
    if (!reopenOnChannelChange || !frame) return 0;
    DestroyControls();
    const CommonResult result = CreateControls(GetNumInputs(), GetNumOutputs());
    if (result < 0) return result;
    if (frame) frame->redraw();
    needsFullUpdate = 1;
    return 0;
}

bool GPFLoadAsUserEdit(GPFAudioEffectX* effect, const std::function<bool()>& load) {
    // Without an effect the load is not run at all.
    if (effect == nullptr) return false;
    if (auto* editor = dynamic_cast<AEffGUIEditor*>(effect->getEditor())) return editor->loadAsUserEdit(load);
    const bool loaded = load();
    if (loaded) effect->updateDisplay();
    return loaded;
}

// ---------------------------------------------------------------------------------------------

GPFFrame::GPFFrame(const CRect& size, void* systemWindow, GPFVstEditor* editor)
    : CFrame(size, systemWindow, editor), gpfEditor(editor) {}

GPFFrame::~GPFFrame() {
    SetDoubleBuffer(0);
}

int32_t GPFFrame::SetBackground(int32_t id) {
    CBitmap* picture = GPFGetPicture(id, true);
    if (!picture) return CommonCode::OutOfMemory;
    backgroundPicture = picture;
    setDirty(true);
    return 0;
}

// The old offscreen is released first in either case, so calling this again with 1 replaces it
// with one of the present size; Target relies on that after a resize.
void GPFFrame::SetDoubleBuffer(int32_t on) {
    if (offscreen) {
        offscreen->forget();
        offscreen = nullptr;
    }
    doubleBuffer = on;
    if (on) {
        offscreenWidth = getWidth();
        offscreenHeight = getHeight();
        offscreen = new COffscreenContext(this, offscreenWidth, offscreenHeight);
    } else {
        offscreenWidth = offscreenHeight = 0;
    }
}

CDrawContext* GPFFrame::Target(CDrawContext* context) {
    // A context that is already the offscreen is passed through, so nested drawing stays in the
    // same buffer.
    if (!doubleBuffer || context == offscreen) return context;
    if (!offscreen || offscreenWidth != getWidth() || offscreenHeight != getHeight()) SetDoubleBuffer(1);
    return offscreen;
}

void GPFFrame::Present(CDrawContext* context) {
    if (doubleBuffer && offscreen && context != offscreen) offscreen->copyFrom(context, size, CPoint(0, 0));
}

void GPFFrame::drawBackgroundRect(CDrawContext* context, const CRect& area) {
    if (!backgroundPicture) {
        CFrame::drawBackgroundRect(context, area);
        return;
    }
    // Source and target share coordinates: an area starting at (30, 40) is filled from (30, 40) in
    // the picture, so partial redraws line up with the rest.
    const CPoint from(area.left, area.top);
    if (transparent)
        backgroundPicture->drawTransparent(context, area, from);
    else
        backgroundPicture->draw(context, area, from);
}

void GPFFrame::draw(CDrawContext* context) {
    CDrawContext* target = Target(context);
    CFrame::draw(target);
    Present(context);
}

void GPFFrame::update(CDrawContext* context) {
    CDrawContext* target = Target(context);
    // Read before the update, which may clear the dirty state; without a change there is nothing
    // to copy to the window.
    const bool dirty = doubleBuffer && isDirty();
    CFrame::update(target);
    if (dirty) Present(context);
}

void GPFFrame::mouse(CDrawContext* context, CPoint& where, long buttons) {
    if (buttons == -1) buttons = context ? context->getMouseButtons() : 0;
    // All the bits of the mask must be set, and further ones do not matter. A null factory turns
    // the menu off.
    if ((buttons & kSupportMenuButtons) == kSupportMenuButtons && supportMenuFactory) {
        if (GPFSupportMenu* menu = supportMenuFactory(this)) {
            const CommonResult result = menu->Run(context, where);
            // The menu goes as soon as Run returns, though its file dialog may still be open. A
            // result other than 0 lets the click go on to the controls.
            delete menu;
            if (result == 0) return;
        }
    }
    CDrawContext* target = Target(context);
    CFrame::mouse(target, where, buttons);
    Present(context);
}

GPFSupportMenu* GPFFrame::CreateSupportMenu(GPFFrame* frame) {
    try {
        return new GPFSupportMenu(frame);
    } catch (...) {
        // The menu's constructor throws when there is no framework effect; null makes mouse treat
        // the click as a plain one.
        return nullptr;
    }
}

}  // namespace GenericPluginFramework
