#pragma once

#include <cstdint>

// 1 when the processor has SSE, else 0; tested once and cached.
int IsSseAvailable();

// Puts the calling thread's x87 control word (0x037F: exceptions masked, 64-bit precision,
// round to nearest) and SSE control register (0x1F80: exceptions masked, round to nearest,
// no flush-to-zero, no denormals-are-zero) into a known state for its lifetime, and
// restores them afterwards. Each register is written only when its value differs.
class FloatingPointGuard {
public:
    FloatingPointGuard();
    ~FloatingPointGuard();
    FloatingPointGuard(const FloatingPointGuard&) = delete;
    FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

    static constexpr uint16_t kX87ControlWord = 0x037F;
    static constexpr uint32_t kSseControl = 0x1F80;

    // Register access, exposed so that tests can see what the guard did.
    static uint16_t ReadX87ControlWord();
    static uint32_t ReadSseControl();
    static void WriteX87ControlWord(uint16_t value);
    static void WriteSseControl(uint32_t value);
    // How many register writes the guards of this thread have made (for tests).
    static int WritesOnThisThread();

private:
    uint32_t savedSse_ = 0;
    uint16_t savedX87_ = 0;
};
