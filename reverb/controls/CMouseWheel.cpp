/*
 * Connects the kit's wheel hook to the frames through state shared by all instances. Constructors
 * and destructors count the instances, and the count decides when the one hook goes in and out.
 * The on/off switch is separate: turning it off leaves the hook installed, and HookProc then
 * declines each notch.
 */
#include "reverb/controls/CMouseWheel.h"

namespace Kelmora {

namespace {

// Plain statics, as the editors that own the instances live on the GUI thread.
int32_t instanceCount = 0;
bool enabled = false;

// Adapts the kit's hook interface to the static HookProc; being stateless, one object serves every
// instance.
struct RouterHook : IWheelHook {
    bool wheelNotch(CFrame& frame, const CPoint& where, float distance) override {
        return CMouseWheel::HookProc(frame, where, distance);
    }
};

RouterHook routerHook;
IWheelHook* hookHandle = nullptr;

}  // namespace

CMouseWheel::CMouseWheel() {
    if (++instanceCount == 1) {
        addWheelHook(&routerHook);
        hookHandle = &routerHook;
    }
}

CMouseWheel::~CMouseWheel() {
    --instanceCount;
    if (hookHandle && instanceCount <= 0) {
        removeWheelHook(hookHandle);
        hookHandle = nullptr;
    }
}

void CMouseWheel::SetEnabled(bool on) {
    enabled = on;
}

bool CMouseWheel::IsEnabled() {
    return enabled;
}

int32_t CMouseWheel::GetInstanceCount() {
    return instanceCount;
}

bool CMouseWheel::IsHookInstalled() {
    return hookHandle != nullptr;
}

bool CMouseWheel::HookProc(CFrame& frame, const CPoint& where, float distance) {
    if (!enabled) return false;
    CDrawContext context(&frame, nullptr);
    return frame.onWheel(&context, where, distance);
}

}  // namespace Kelmora
