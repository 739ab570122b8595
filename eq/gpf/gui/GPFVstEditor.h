// The framework's editor base and its frame. GPFVstEditor is the VST 2 editor of a framework
// effect: it sizes itself after a background picture, owns the frame while the window is open,
// keeps the table binding parameters to controls, routes every control change to the effect
// (through host automation when the parameter asks for it) and pushes parameter changes back to
// the controls in its idle. Product editors create their controls in CreateControls and answer
// the hooks HandleControlChange and GetInfo.
//
// Threads: hosts call setParameter on any thread. From a thread other than the editor's it only
// marks (the parameter's change counter already says what changed); the editor's idle, on the
// user-interface thread, pushes the values into the controls. No control is touched elsewhere.
#pragma once

#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFEditorHooks.h"
#include "eq/gpf/gui/GPFControl.h"
#include "eq/gpf/gui/GPFParaConnection.h"
#include "eq/gpf/gui/GPFPictureCache.h"
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <thread>

namespace GenericPluginFramework {

class GPFControl;
class GPFFrame;
class GPFSupportMenu;

// Holds the effect given to the editor's constructor.
class GPFEffectSaver {
public:
    explicit GPFEffectSaver(AudioEffect* effect) : savedEffect(effect) {}
    virtual ~GPFEffectSaver() = default;
    AudioEffect* GetSavedEffect() const { return savedEffect; }

protected:
    AudioEffect* savedEffect;
};

class GPFVstEditor : public GPFEffectSaver,
                     public AEffGUIEditor,
                     public virtual CControlListener,
                     public GPFParaConnectionList,
                     public GPFPictureList,
                     public GPFEditorHooks {
public:
    // Throws the result code CommonCode::OutOfMemory when the background picture cannot be loaded.
    GPFVstEditor(AudioEffect* effect, int16_t backgroundId);
    ~GPFVstEditor() override;

    // AEffEditor / AEffGUIEditor
    bool open(void* window) override;
    void close() override;
    void idle() override;
    void update() override {}
    void postUpdate() override { AEffGUIEditor::postUpdate(); }
    bool onKeyDown(VstKeyCode&) override { return false; }
    bool onKeyUp(VstKeyCode&) override { return false; }
    bool onWheel(float distance) override { return AEffGUIEditor::onWheel(distance); }
    void setParameter(long index, float value) override;
    // Mouse loops call this on every pass; the idle then leaves the controls standing.
    void doIdleStuff() override;

    // CControlListener: every framework control is its own listener.
    void valueChanged(CDrawContext*, CControl*) override {}

    // GPFEditorHooks
    AEffEditor* GetVstEditor() override { return this; }
    void setParameter(int32_t index, float value) override { setParameter(long(index), value); }
    void UpdateAllControls() override;
    CommonResult OnChannelsChanged(int32_t inputs, int32_t outputs) override;
    int32_t GetInfo(int32_t id, void* out, int32_t type) override { return 0; }
    bool IsOpen() override;

    // The single path from controls to the effect. An automatable value reaches the host inside a
    // gesture (AEffGUIEditor::automateEdit); one equal to `before`, the host value the parameter had
    // before the change (NaN when unknown), is applied without telling the host.
    virtual void SetParameterFromControl(int32_t index, float value, float before = kGPFUnknownValue);
    // Edit gestures nest per index as the kit's editor base counts them (AEffGUIEditor).
    bool IsEditing(long index) const { return isEditing(index); }
    // Adds a framework control (which must also be a kit control) to the container or the frame
    // and registers it under its tag; 1, or 0 for an object that is not a kit control.
    virtual int32_t AddControl(GPFControl* control);
    virtual int32_t SetBackground(int32_t id);
    virtual void SetContainer(CViewContainer* view) { container = view; }
    GPFFrame* GetGPFFrame() const;
    // Product hook, asked first on every control change; non-zero claims the change.
    virtual int32_t HandleControlChange(CDrawContext* context, CControl* control,
                                        GPFParameterBase* parameter) {
        return 0;
    }
    virtual void SetTransparentBackground(int32_t on) { transparentBackground = on; }
    virtual void* GetSystemWindow() const;
    virtual void SetReopenOnChannelChange(int32_t on) { reopenOnChannelChange = on; }
    // Makes the frame; products call the base first and then create their controls.
    virtual CommonResult CreateControls(int32_t inputs, int32_t outputs);
    virtual CommonResult DestroyControls();
    virtual void ReportMessage(int32_t code, int32_t flags);

    int32_t GetNumInputs();
    int32_t GetNumOutputs();
    CommonResult ApplyPendingBackground();
    // Rebuilds the controls after a channel change; waits while the frame's dialog is open.
    CommonResult ReopenIfNeeded();

    GPFAudioEffectX* GetFrameworkEffect() const { return frameworkEffect; }
    CBitmap* GetBackgroundPicture() const { return background; }
    int32_t GetBackgroundId() const { return backgroundId; }
    bool IsEditorThread() const { return std::this_thread::get_id() == editorThread.load(); }

protected:
    CBitmap* background = nullptr;
    int32_t backgroundId = 0;
    int32_t pendingBackgroundId = -1;
    CViewContainer* container = nullptr;
    int32_t transparentBackground = 1;
    std::atomic<int32_t> reopenOnChannelChange{0};
    std::atomic<int32_t> reopenPending{0};
    std::atomic<int32_t> needsFullUpdate{1};
    GPFAudioEffectX* frameworkEffect = nullptr;
    // The thread that opened the editor: the host's user-interface thread.
    std::atomic<std::thread::id> editorThread{};
    // Inside a control's mouse loop: the controls must not be rebuilt under it.
    bool inMouseLoop = false;
};

// Runs a load the user asked for in the effect's editor (a preset file, an imported chunk) so that
// the host hears every parameter it changed as a user edit, then one display update
// (AEffGUIEditor::loadAsUserEdit). Without a kit editor the load runs and the host is asked to
// update its display. Returns what `load` returned.
bool GPFLoadAsUserEdit(GPFAudioEffectX* effect, const std::function<bool()>& load);

// The frame of a framework editor: draws the background picture, can draw double-buffered, and
// opens the support menu on Shift+Ctrl+Alt+left click.
class GPFFrame : public CFrame {
public:
    static constexpr long kSupportMenuButtons = kLButton | kShift | kControl | kAlt;  // 0x39
    using SupportMenuFactory = GPFSupportMenu* (*)(GPFFrame* frame);

    GPFFrame(const CRect& size, void* systemWindow, GPFVstEditor* editor);
    ~GPFFrame() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
    void update(CDrawContext* context) override;
    // The background picture under any part of the frame (full and partial redraws alike).
    void drawBackgroundRect(CDrawContext* context, const CRect& area) override;

    // The cached picture of an id becomes the background; CommonCode::OutOfMemory when there is none.
    int32_t SetBackground(int32_t id);
    void SetBackgroundPicture(CBitmap* picture) { backgroundPicture = picture; }
    CBitmap* GetBackgroundPicture() const { return backgroundPicture; }
    void SetTransparent(int32_t on) { transparent = on; }
    void SetDoubleBuffer(int32_t on);
    void SetSupportMenuFactory(SupportMenuFactory factory) { supportMenuFactory = factory; }
    GPFVstEditor* GetGPFEditor() const { return gpfEditor; }

    static GPFSupportMenu* CreateSupportMenu(GPFFrame* frame);

private:
    // The context drawing goes into: the offscreen while double-buffered.
    CDrawContext* Target(CDrawContext* context);
    void Present(CDrawContext* context);

    CBitmap* backgroundPicture = nullptr;
    COffscreenContext* offscreen = nullptr;
    int32_t transparent = 0;
    int32_t doubleBuffer = 0;
    long offscreenWidth = 0;
    long offscreenHeight = 0;
    SupportMenuFactory supportMenuFactory = &GPFFrame::CreateSupportMenu;
    GPFVstEditor* gpfEditor;
};

}  // namespace GenericPluginFramework
