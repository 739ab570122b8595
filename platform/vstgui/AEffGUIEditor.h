// The VST 2 editor of a plug-in with a kit frame: hands the host its rectangle, runs the frame's
// idle redraw, passes keys and the wheel to the frame, and turns the frame's edit gestures into
// the effect's begin and end of an automation edit.
#pragma once

#include <functional>
#include <map>

#include "platform/vst2/AEffEditor.h"
#include "platform/vstgui/CFrame.h"

class AudioEffect;

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    // Registers itself as the effect's editor (the effect then owns it); a null effect is allowed.
    explicit AEffGUIEditor(AudioEffect* effect);
    // Ends the gestures still open, as close does. The host hears those ends only from an effect
    // that is still whole: effects delete their editor in their own destructor, not the base's.
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    bool open(void* ptr) override;
    void close() override;
    // Redraws what is dirty, unless a mouse loop is already inside doIdleStuff, and hands the
    // answer of the frame's dialog on once it has come (on the editor's thread).
    void idle() override;
    // Keys and the wheel the host passes on; what they ask or show belongs to the frame.
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    // The frame's dialog owner (null without a frame).
    platform::os::DialogOwner* dialogOwner() override { return frame ? frame->getDialogOwner() : nullptr; }
    // The knob mode of every editor of the process: 0 circular, 1 relative circular, 2 linear.
    bool setKnobMode(VstInt32 val) override;

    // A parameter changed in the effect (normalized value).
    virtual void setParameter(long index, float value) {}
    // Edit gestures as the host hears them, one rule for every editor: nested begins of one index
    // (a control and its coupling both beginning the same parameter) make one gesture, ended by
    // the last end; an end without a begin is not passed on. Editor thread only.
    void beginEdit(long index) override;
    void endEdit(long index) override;
    bool isEditing(long index) const { return openEdits.count(index) != 0; }
    // Ends every gesture still open (the window closes, focus moves away): hosts keep a begun
    // lane "touched" until they hear its end.
    void endOpenEdits();
    // A value a user action changed, told to the host as automation of `index`: inside that
    // index's open gesture; else, while another gesture of the action is open (a drag moving a
    // linked twin), in a gesture that joins the action and ends with its last gesture; else in a
    // gesture of its own. A value equal to `before` (the parameter's value before this step; NaN
    // when unknown) is applied without telling the host: hosts record a repeat as a new touch.
    void automateEdit(long index, float value, float before);
    // The same, with the effect's current value as the value before.
    void automateEdit(long index, float value);
    // Runs a load the user asked for in the editor (a preset from a menu, the arrows or a file
    // dialog) and tells the host what it changed as user edits: every host parameter whose value,
    // as the host reads it, differs afterwards is automated with its new value in a gesture of its
    // own, then the host is asked once to read everything again. Nothing is set after the load, so
    // it leaves the state a host's load of the same file leaves. Gestures still open end first:
    // the load is an action of its own. Returns what `load` returned. Editor thread only.
    bool loadAsUserEdit(const std::function<bool()>& load);
    // Called by the controls' mouse loops: idle of the frame and of the host.
    void doIdleStuff() override;
    long getKnobMode() const override { return knobMode; }
    CFrame* getFrame() const override { return frame; }
    // Redraws the whole frame.
    virtual void draw(ERect* rect);

    unsigned long getTicks() const;
    bool isInIdleStuff() const { return inIdleStuff; }

    static long knobMode;

protected:
    // The host hears a gesture's begin with its first automation, so that a click that changes
    // nothing sends nothing. Only for editors whose every automation goes through automateEdit.
    void setBeginsWithFirstChange(bool on) { beginsWithFirstChange = on; }

    ERect rect{0, 0, 0, 0};
    CFrame* frame = nullptr;
    unsigned long lastTicks = 0;
    bool inIdleStuff = false;

private:
    struct Gesture {
        int depth = 0;
        bool told = false;    // the host has heard its begin
        bool joined = false;  // opened by automateEdit inside another gesture; ends with the action
    };
    void tellBegin(long index, Gesture& gesture);
    void tellEnd(long index, const Gesture& gesture);
    // A value a load set, told to the host in a gesture of its own.
    void tellLoaded(long index, float value);

    // Open edit gestures by index.
    std::map<long, Gesture> openEdits;
    bool beginsWithFirstChange = false;
};
