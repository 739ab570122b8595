#include "platform/vstgui/AEffGUIEditor.h"

#include "platform/os/modal_dialog.h"
#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/AudioEffectX.h"

#include <chrono>
#include <cmath>
#include <vector>

long AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* e) : AEffEditor(e) {
    lastTicks = getTicks();
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
    // A host may delete the plug-in with its editor still open: the dialog ends with it, and the
    // host still hears the end of every gesture it heard begin.
    if (frame) frame->cancelDialog();
    endOpenEdits();
}

bool AEffGUIEditor::getRect(ERect** r) {
    if (!r) return false;
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    systemWindow = ptr;
    return true;
}

void AEffGUIEditor::close() {
    // A dialog still open ends unanswered: its answer would reach what the editor frees now.
    if (frame) frame->cancelDialog();
    endOpenEdits();
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (inIdleStuff) return;
    AEffEditor::idle();
    if (frame) frame->idle();
}

// While the frame's dialog is open, what the host passes on from the user starts nothing. Hosts
// reach these through the dispatcher (keys) or a vendor call (the wheel): the frame is made the
// dialog owner here as well, whichever way they came.
bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) {
    if (!frame || frame->isDialogOpen()) return false;
    const platform::os::DialogOwnerScope owner(frame->getDialogOwner());
    return frame->onKeyDown(keyCode) > 0;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) {
    if (!frame || frame->isDialogOpen()) return false;
    const platform::os::DialogOwnerScope owner(frame->getDialogOwner());
    return frame->onKeyUp(keyCode) > 0;
}

bool AEffGUIEditor::onWheel(float distance) {
    if (!frame || frame->isDialogOpen()) return false;
    const platform::os::DialogOwnerScope owner(frame->getDialogOwner());
    CPoint where;
    frame->getCurrentLocation(where);
    return frame->onMouseWheel(where, distance);
}

bool AEffGUIEditor::setKnobMode(VstInt32 val) {
    knobMode = val;
    return true;
}

void AEffGUIEditor::tellBegin(long index, Gesture& gesture) {
    if (gesture.told) return;
    gesture.told = true;
    if (auto* x = dynamic_cast<AudioEffectX*>(effect)) x->beginEdit(VstInt32(index));
}

void AEffGUIEditor::tellEnd(long index, const Gesture& gesture) {
    if (!gesture.told) return;
    if (auto* x = dynamic_cast<AudioEffectX*>(effect)) x->endEdit(VstInt32(index));
}

void AEffGUIEditor::beginEdit(long index) {
    Gesture& gesture = openEdits[index];
    if (gesture.depth++ != 0) return;
    if (!beginsWithFirstChange) tellBegin(index, gesture);
}

void AEffGUIEditor::endEdit(long index) {
    auto open = openEdits.find(index);
    if (open == openEdits.end()) return;  // never begun: nothing for the host to end
    if (--open->second.depth > 0) return;
    const Gesture ended = open->second;
    openEdits.erase(open);
    tellEnd(index, ended);
    // The action's last own gesture ended: the gestures that joined it end with it.
    for (const auto& [other, gesture] : openEdits)
        if (!gesture.joined) return;
    endOpenEdits();
}

void AEffGUIEditor::endOpenEdits() {
    while (!openEdits.empty()) {
        const long index = openEdits.begin()->first;
        const Gesture ended = openEdits.begin()->second;
        openEdits.erase(openEdits.begin());
        tellEnd(index, ended);
    }
}

void AEffGUIEditor::automateEdit(long index, float value, float before) {
    if (!effect) return;
    if (!std::isnan(before) && std::fabs(value - before) <= 1e-6f) {
        effect->setOwnParameter(VstInt32(index), value);
        return;
    }
    bool own = false;
    if (openEdits.count(index) == 0) {
        bool actionOpen = false;
        for (const auto& entry : openEdits) actionOpen = actionOpen || !entry.second.joined;
        Gesture& gesture = openEdits[index];
        gesture.depth = 1;
        gesture.joined = actionOpen;
        own = !actionOpen;
    }
    tellBegin(index, openEdits[index]);
    effect->setParameterAutomated(VstInt32(index), value);
    if (own) endEdit(index);
}

void AEffGUIEditor::automateEdit(long index, float value) {
    if (!effect) return;
    automateEdit(index, value, effect->getParameter(VstInt32(index)));
}

bool AEffGUIEditor::loadAsUserEdit(const std::function<bool()>& load) {
    if (!effect) return load();
    endOpenEdits();
    const VstInt32 count = effect->getAeffect()->numParams;
    std::vector<float> before(size_t(count > 0 ? count : 0));
    for (VstInt32 index = 0; index < count; ++index) before[size_t(index)] = effect->getParameter(index);
    const bool loaded = load();
    bool changed = false;
    for (VstInt32 index = 0; index < count; ++index) {
        const float after = effect->getParameter(index);
        if (after == before[size_t(index)]) continue;
        changed = true;
        tellLoaded(index, after);
    }
    // Loaded with nothing changed still asks: the program's name may be new.
    if (loaded || changed)
        if (auto* x = dynamic_cast<AudioEffectX*>(effect)) x->updateDisplay();
    return loaded;
}

void AEffGUIEditor::tellLoaded(long index, float value) {
    // The load set the value; setting it again would not be the same: a value read back and set
    // need not give the same bits, and a set moves what follows it (a linked twin, a derived
    // level). So the host is only told, in a gesture of its own.
    Gesture gesture;
    tellBegin(index, gesture);
    effect->tellAutomated(VstInt32(index), value);
    tellEnd(index, gesture);
}

void AEffGUIEditor::doIdleStuff() {
    lastTicks = getTicks();
    idle();
    inIdleStuff = true;
    if (effect) effect->masterIdle();
    inIdleStuff = false;
}

void AEffGUIEditor::draw(ERect*) {
    if (frame) frame->redraw();
}

unsigned long AEffGUIEditor::getTicks() const {
    if (frame && frame->getPlatform()) return frame->getTicks();
    using namespace std::chrono;
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
