// The editor a plug-in attaches to its effect. The host asks for its size, opens it into a parent window
// (on Linux the host's X11 window id, passed as a pointer), calls idle regularly, forwards keys and closes
// it.
#pragma once

#include <atomic>

#include "platform/vst2/aeffectx.h"

class AudioEffect;

namespace platform::os {
class DialogOwner;
}

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }

    // *rect receives the editor's size; the record stays owned by the editor.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {
        if (updateFlag.exchange(false)) update();
    }
    // Redraw request from another thread or a parameter change: served at the next idle.
    virtual void postUpdate() { updateFlag = true; }
    virtual void update() {}

    virtual bool onKeyDown(VstKeyCode& keyCode) { return false; }
    virtual bool onKeyUp(VstKeyCode& keyCode) { return false; }
    virtual bool onWheel(float distance) { return false; }
    virtual bool setKnobMode(VstInt32 val) { return false; }
    // What the dialogs the editor shows belong to (its window's frame); null: none. The
    // dispatcher makes it the thread's dialog owner around the editor's idle (an editor's own idle
    // work runs before its frame's), so that a question or notice raised there is the editor's.
    virtual platform::os::DialogOwner* dialogOwner() { return nullptr; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;  // the host's parent window while open
    std::atomic<bool> updateFlag{false};
};
