/*
 * Saves the calling thread's x87 and SSE control registers, sets both to fixed values and puts the
 * saved ones back when the guard is destroyed. Both halves ask IsSseAvailable first, and its
 * cached answer keeps them on the same branch. Without SSE, or on a processor other than x86, the
 * guard does nothing.
 */
#include "reverb/engine/FloatingPointGuard.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <xmmintrin.h>
#define KELMORA_X86 1
#endif

namespace {
// -1 untested, then 1 or 0. Two threads testing at once store the same value.
int sseCache = -1;
// Counted per thread, direct calls of the two Write functions included.
thread_local int guardWrites = 0;
}  // namespace

int IsSseAvailable() {
    if (sseCache == -1) {
#ifdef KELMORA_X86
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        int present = 0;
        // CPUID leaf 1 reports SSE in bit 25 of EDX; if the leaf is not supported, present stays
        // 0.
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) present = (edx & (1u << 25)) ? 1 : 0;
        __atomic_store_n(&sseCache, present, __ATOMIC_RELAXED);
#else
        __atomic_store_n(&sseCache, 0, __ATOMIC_RELAXED);
#endif
    }
    return __atomic_load_n(&sseCache, __ATOMIC_RELAXED);
}

uint16_t FloatingPointGuard::ReadX87ControlWord() {
#ifdef KELMORA_X86
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
#else
    return 0;
#endif
}

uint32_t FloatingPointGuard::ReadSseControl() {
#ifdef KELMORA_X86
    return _mm_getcsr();
#else
    return 0;
#endif
}

void FloatingPointGuard::WriteX87ControlWord(uint16_t value) {
#ifdef KELMORA_X86
    __asm__ volatile("fldcw %0" : : "m"(value));
    ++guardWrites;
#else
    (void)value;
#endif
}

void FloatingPointGuard::WriteSseControl(uint32_t value) {
#ifdef KELMORA_X86
    _mm_setcsr(value);
    ++guardWrites;
#else
    (void)value;
#endif
}

int FloatingPointGuard::WritesOnThisThread() {
    return guardWrites;
}

FloatingPointGuard::FloatingPointGuard() {
    if (!IsSseAvailable()) return;
    savedX87_ = ReadX87ControlWord();
    savedSse_ = ReadSseControl();
    if (savedX87_ != kX87ControlWord) WriteX87ControlWord(kX87ControlWord);
    if (savedSse_ != kSseControl) WriteSseControl(kSseControl);
}

// Compares with the registers as they are now, not with the guard's constants, so a change made
// during its lifetime is undone too.
FloatingPointGuard::~FloatingPointGuard() {
    if (!IsSseAvailable()) return;
    if (ReadX87ControlWord() != savedX87_) WriteX87ControlWord(savedX87_);
    if (ReadSseControl() != savedSse_) WriteSseControl(savedSse_);
}
