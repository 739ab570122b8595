#pragma once

#include <vector>

#include "reverb/programs/CPreset.h"

namespace Kelmora {

// The plug-in's programs in program order; the host's program number is the position. The bank owns
// its presets. Entries are only ever assigned in place, so a pointer from GetPreset stays valid for
// the bank's life.
class CPresetBank {
public:
    CPresetBank() = default;
    CPresetBank(const CPresetBank&) = delete;
    CPresetBank& operator=(const CPresetBank&) = delete;
    ~CPresetBank();

    int GetCount() const { return static_cast<int>(presets_.size()); }
    // Throws std::out_of_range unless 0 <= index < GetCount().
    CPreset* GetPreset(int index) const;
    // Same range check; then the stored preset is assigned from the argument.
    void SetPreset(int index, const CPreset& preset);
    // Appends; the bank owns the preset from then on.
    void AddPreset(CPreset* preset);

private:
    std::vector<CPreset*> presets_;
};

}  // namespace Kelmora
