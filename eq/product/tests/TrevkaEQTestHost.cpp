/*
 * Starts an equalizer effect on the shared recording host and reads its parameter texts; a failed
 * Initialize leaves effect null, so tests check it first.
 */
#include "eq/product/tests/TrevkaEQTestHost.h"

namespace trevkatest {

Instance::Instance(float rate, int32_t block, bool resume) {
    HostState& h = Host();
    // Passes the host's current channel counts back in, so a layout set beforehand carries into
    // this instance.
    ResetHost(h.connectedInputs, h.connectedOutputs);
    effect = std::make_unique<GenericPluginFramework::TrevkaEQPlugin>(&HostCallback);
    if (effect->Initialize() < 0) {
        effect.reset();
        return;
    }
    effect->setSampleRate(rate);
    effect->setBlockSize(block);
    if (resume) effect->resume();
}

std::string Instance::Display(int index) {
    char text[128] = {};
    effect->getParameterDisplay(index, text);
    return text;
}

}  // namespace trevkatest
