#include <X11/Xlib.h>

#include "tools/testplugin/TestGain.h"

namespace testplugin {

TestGainEditor::~TestGainEditor() {
    close();
}

bool TestGainEditor::getRect(ERect** rect) {
    *rect = &rect_;
    return true;
}

bool TestGainEditor::open(void* ptr) {
    close();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;  // no display: nothing to show, the host learns it failed
    const auto parent = static_cast<Window>(reinterpret_cast<uintptr_t>(ptr));
    // The server paints the background itself, so the window needs no drawing code.
    window_ = XCreateSimpleWindow(display, parent, 0, 0, kEditorWidth, kEditorHeight, 0, 0, kEditorColour);
    XMapWindow(display, window_);
    XSync(display, False);
    display_ = display;
    AEffEditor::open(ptr);
    static_cast<AudioEffectX*>(effect)->sizeWindow(kEditorWidth, kEditorHeight);
    return true;
}

void TestGainEditor::close() {
    if (display_ != nullptr) {
        auto* display = static_cast<Display*>(display_);
        XDestroyWindow(display, window_);
        XCloseDisplay(display);
        display_ = nullptr;
        window_ = 0;
    }
    AEffEditor::close();
}

}  // namespace testplugin
