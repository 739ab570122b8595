// Drives an engine with arbitrary setter values (NaN, infinities, extremes, odd rates and
// block sizes) between blocks of audio: nothing may read or write out of bounds.
#include "reverb/engine/ReverbBase.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Hands out the input bytes in order without owning them. Once they run out each read yields zero,
// so a step begun near the end still gets all its arguments.
struct Reader {
    const uint8_t* data;
    size_t size;
    bool Empty() const { return size == 0; }
    uint8_t Byte() {
        if (!size) return 0;
        --size;
        return *data++;
    }
    float Float() {
        float f = 0;
        // Braces evaluate left to right, so the four bytes keep their input order. Copying the raw
        // bits lets NaN and the infinities through.
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        std::memcpy(&f, bytes, 4);
        return f;
    }
    // Covers -4736 to 4699 in steps of 37, so negative and oversized arguments both occur.
    int Int() { return int(int8_t(Byte())) * 37; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    CReverbBase* engine = nullptr;
    // Gives 1 to 2041 frames.
    const int block = 1 + in.Byte() * 8;
    if (!CreateReverbEngine(&engine, 44100.0f, block, in.Byte() & 1, in.Byte() & 1)) return 0;
    std::vector<float> l(4096, 0.25f), r(4096, -0.25f);
    int steps = 0;
    // The step cap bounds the time spent on a long input.
    while (!in.Empty() && steps++ < 64) {
        const float x = in.Float();
        // Values 22 and 23 have no case of their own and land in default, which processes audio.
        switch (in.Byte() % 24) {
            case 0:
                engine->SetDecay(x);
                break;
            case 1:
                engine->SetDryLevel(x);
                break;
            case 2:
                engine->SetWetLevel(x);
                break;
            case 3:
                engine->SetRevType(in.Int());
                break;
            case 4:
                engine->SetBands(x, in.Float(), in.Float(), in.Float(), in.Float());
                break;
            case 5:
                engine->SetRoomSize(x);
                break;
            case 6:
                engine->SetAttack(x);
                break;
            case 7:
                engine->SetSpread(x);
                break;
            case 8:
                engine->SetDiffusion(x);
                break;
            case 9:
                engine->SetDensity(x);
                break;
            case 10:
                engine->SetEcho(x, in.Float());
                break;
            case 11:
                engine->SetPredelay(x);
                break;
            case 12:
                engine->SetRoomWidth(x);
                break;
            case 13:
                engine->SetModulation(x);
                break;
            case 14:
                engine->SetCutFrequencies(x, in.Float());
                break;
            case 15:
                engine->SetCutEnable(in.Byte() & 1, in.Byte() & 1);
                break;
            case 16:
                engine->SetQuality(in.Int());
                break;
            case 17:
                engine->SetSampleRate(8000.0f + float(in.Byte()) * 1000.0f);
                break;
            case 18:
                // Reaches from -18944 to 18796 frames, so refused sizes are tried as well as large
                // ones.
                engine->SetBlockSize(in.Int() * 4);
                break;
            case 19:
                engine->Reset();
                break;
            case 20:
                // The engine pointer is passed by address and may come back changed, hence the
                // null checks before processing and after the switch.
                SetEngineBitDepth(&engine, in.Byte() & 1);
                break;
            case 21: {
                EarlyReflectionList list{};
                // The count goes in with an arbitrary value, possibly negative, while the rest of
                // the list is zeroed.
                list.count = in.Int();
                engine->GetEarlyReflections(&list);
                break;
            }
            default: {
                if (!engine) return 0;
                // At most 1 + 255 * 16 = 4081 frames, which fits the 4096-sample buffers. This can
                // exceed the block size the engine was given, and that is part of the test.
                const int frames = 1 + in.Byte() * 16;
                // A null second channel stands for mono input. Since the output overwrites l and
                // r, each block feeds the next one.
                float* ins[2] = {l.data(), (in.Byte() & 1) ? r.data() : nullptr};
                float* outs[2] = {l.data(), r.data()};  // in place, as hosts often do
                engine->Process(ins, outs, frames, in.Byte() & 1);
                break;
            }
        }
        if (!engine) return 0;
    }
    delete engine;
    return 0;
}
