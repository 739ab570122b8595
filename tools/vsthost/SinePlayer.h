// Plays a steady sine through a plug-in on an audio thread of its own, one block at a time at the
// pace of the sample rate, the way a host's audio runs while the user looks at the editor (so that
// meters move). Every input channel gets the same sine; the outputs are dropped.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "tools/vsthost/Plugin.h"

namespace vsthost {

struct SineSignal {
    double dbfs = -6.0;       // peak level; 0 is full scale
    double frequency = 1000;  // Hz
};

// "DBFS[:FREQ]", e.g. "-6" or "-12:440". Throws Error for anything else.
SineSignal parseSineSignal(const std::string& text);

class SinePlayer {
public:
    // Resumes the plug-in when it is not yet and starts playing.
    SinePlayer(Plugin& plugin, const SineSignal& signal);
    ~SinePlayer();  // stops and waits for the audio thread
    SinePlayer(const SinePlayer&) = delete;
    SinePlayer& operator=(const SinePlayer&) = delete;

private:
    void run(SineSignal signal);

    Plugin& plugin_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

}  // namespace vsthost
