// What the effect base asks of its editor. The framework's GUI (GPFVstEditor) implements it; the core
// knows the editor only through this interface, so it builds without the GUI kit.
#pragma once

#include <cstdint>

#include "eq/common/CommonResult.h"

class AEffEditor;

namespace GenericPluginFramework {

class GPFEditorHooks {
public:
    virtual ~GPFEditorHooks() = default;
    // The VST editor object the host sees (owned and deleted by the SDK base).
    virtual AEffEditor* GetVstEditor() = 0;
    // A parameter changed; may come from any thread, so it only marks (the editor's idle shows it).
    virtual void setParameter(int32_t index, float value) = 0;
    virtual void postUpdate() = 0;
    // Every control shows the current program again (program change).
    virtual void UpdateAllControls() {}
    // The connected channel counts changed.
    virtual CommonResult OnChannelsChanged(int32_t inputs, int32_t outputs) { return 0; }
    virtual bool onWheel(float distance) { return false; }
    virtual int32_t GetInfo(int32_t id, void* out, int32_t type) { return 0; }
    // Editor opened or closed (flag 8 of the effect follows it).
    virtual bool IsOpen() { return false; }
};

}  // namespace GenericPluginFramework
