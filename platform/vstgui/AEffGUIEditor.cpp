#include "platform/vstgui/AEffGUIEditor.h"

#include "platform/vst2/AudioEffect.h"
#include "platform/vst2/AudioEffectX.h"

#include <chrono>

long AEffGUIEditor::knobMode = kCircularMode;

AEffGUIEditor::AEffGUIEditor(AudioEffect* e) : AEffEditor(e) {
    lastTicks = getTicks();
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() = default;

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
    endOpenEdits();
    systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
    if (inIdleStuff) return;
    AEffEditor::idle();
    if (frame) frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) {
    return frame && frame->onKeyDown(keyCode) > 0;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) {
    return frame && frame->onKeyUp(keyCode) > 0;
}

bool AEffGUIEditor::onWheel(float distance) {
    if (!frame) return false;
    CPoint where;
    frame->getCurrentLocation(where);
    return frame->onMouseWheel(where, distance);
}

bool AEffGUIEditor::setKnobMode(VstInt32 val) {
    knobMode = val;
    return true;
}

void AEffGUIEditor::announce(long index, OpenEdit& edit) {
    if (edit.announced) return;
    edit.announced = true;
    if (auto* x = dynamic_cast<AudioEffectX*>(effect)) x->beginEdit(VstInt32(index));
}

void AEffGUIEditor::sendEnd(long index) const {
    if (auto* x = dynamic_cast<AudioEffectX*>(effect)) x->endEdit(VstInt32(index));
}

void AEffGUIEditor::beginEdit(long index) {
    OpenEdit& edit = openEdits[index];
    if (edit.depth++ == 0 && !deferredBegins) announce(index, edit);
}

void AEffGUIEditor::endEdit(long index) {
    auto open = openEdits.find(index);
    if (open == openEdits.end()) return;  // never begun: nothing for the host to end
    if (--open->second.depth > 0) return;
    const bool announced = open->second.announced;
    openEdits.erase(open);
    if (announced) sendEnd(index);
}

void AEffGUIEditor::endOpenEdits() {
    while (!openEdits.empty()) {
        const long index = openEdits.begin()->first;
        const bool announced = openEdits.begin()->second.announced;
        openEdits.erase(openEdits.begin());
        if (announced) sendEnd(index);
    }
}

void AEffGUIEditor::automateEdit(long index, float normalized) {
    if (!effect || effect->getParameter(VstInt32(index)) == normalized) return;
    auto open = openEdits.find(index);
    const bool own = open == openEdits.end();
    if (own) {
        OpenEdit edit;
        announce(index, edit);
    } else {
        announce(index, open->second);
    }
    effect->setParameterAutomated(VstInt32(index), normalized);
    if (own) sendEnd(index);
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
