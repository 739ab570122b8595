#pragma once
// What the effect object calls on its editor. The reverb editor implements this beside its
// GUI editor base; the effect reaches the editor's AEffEditor side through AsEffEditor.
#include <string>

#include "platform/os/message_box.h"

class AEffEditor;

namespace Naldor_Reverb {

class IEffectEditor {
public:
    virtual ~IEffectEditor() = default;

    // The editor side the host sees; the effect attaches it with setEditor and deletes it.
    virtual AEffEditor* AsEffEditor() = 0;
    // A parameter (or kPresetNameIndex) changed; called on the changing thread inside the
    // effect's parameter lock. That thread may be the host's audio thread (hosts automate from
    // it): note the change and return, never touch a control or wait here. The effect also
    // marks the index in Naldor_vst::EditorChanges(), which the editor takes in its idle.
    virtual void setParameter(int index, float normalized) = 0;
    // True while the crossover range slider or the frequency display is the frame's focus
    // view (they hold the focus while the mouse drags them).
    virtual bool IsCrossoverControlFocused() = 0;
    // The preset file that the effect loaded itself (the autoload file) becomes the current one.
    virtual void SetCurrentPresetPath(const std::string& path) = 0;
    // The native window that owns the effect's messages: the frame's window while the editor
    // is open, null otherwise.
    virtual platform::os::WindowHandle GetMessageOwner() = 0;
};

}  // namespace Naldor_Reverb
