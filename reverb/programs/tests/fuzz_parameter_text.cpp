// Texts from chunk documents, preset files and the editor's text fields reach every parameter:
// each must either parse into a value within the range or change nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "reverb/programs/BuildParameters.h"

using namespace Kelmora;

namespace {

void CheckInRange(const IParameter& p) {
    const float value = p.GetValue().ToFloat();
    if (!std::isfinite(value) || value < p.GetMin().ToFloat() || value > p.GetMax().ToFloat()) std::abort();
    const float normalized = p.GetNormalized();
    if (std::isnan(normalized)) std::abort();
    if (p.GetDisplayTextWithUnit(" ").size() > 64 && p.GetDisplayText().size() <= 64) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPreset* const set = BuildParameterSet().release();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [index, parameter] : set->GetParameters()) {
        parameter->SetFromText(text);
        CheckInRange(*parameter);
        ParameterValue out;
        parameter->TextToValue(text, &out);
        std::istringstream in(text);
        parameter->ReadValue(in);
        CheckInRange(*parameter);
        std::ostringstream stored;
        parameter->WriteValue(stored);
        std::istringstream back(stored.str());
        parameter->ReadValue(back);
        if (back.fail()) std::abort();  // what was written always reads back
        CheckInRange(*parameter);
        if (size >= 4) {
            float n;
            __builtin_memcpy(&n, data, 4);
            parameter->SetNormalized(n);
            CheckInRange(*parameter);
        }
    }
    return 0;
}
