#include "reverb/programs/CPresetBank.h"

#include <memory>

namespace Kelmora {

CPresetBank::~CPresetBank() {
    for (CPreset* preset : presets_) delete preset;
}

CPreset* CPresetBank::GetPreset(int index) const {
    // A negative index converts to a huge unsigned one and fails the same bounds test.
    return presets_.at(static_cast<std::size_t>(index));
}

void CPresetBank::SetPreset(int index, const CPreset& preset) {
    CPreset* stored = presets_.at(static_cast<std::size_t>(index));
    if (stored != nullptr) *stored = preset;
}

void CPresetBank::AddPreset(CPreset* preset) {
    std::unique_ptr<CPreset> owned(preset);
    presets_.push_back(owned.get());
    static_cast<void>(owned.release());  // the bank owns it now that the push cannot throw
}

}  // namespace Kelmora
