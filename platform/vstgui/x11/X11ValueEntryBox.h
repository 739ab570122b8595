// The modal value-entry box of the X11 backend: a borderless one-line field of a given width in
// characters, centred at a point of the frame, above everything. Return answers 1; Escape, a click
// outside or the loss of the keyboard focus answer 2. While it is open a nested event loop keeps
// the editor drawn.
#pragma once

#include "platform/vstgui/CPlatform.h"

namespace x11 {

class Frame;

class ValueEntryBox : public IValueEntryBox {
public:
    explicit ValueEntryBox(Frame& frame) : frame(frame) {}
    int run(const CValueEntryRequest& request, std::string& text) override;

private:
    Frame& frame;
    bool running = false;
};

}  // namespace x11
