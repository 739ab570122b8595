// Shared set-up of the preference-store fuzz targets.
#pragma once

#include "eq/common/TrevkaRegistryWin.h"

struct FuzzStore {
    TrevkaRegistryWin* store = nullptr;
    ITrevkaRegistryAccess* access = nullptr;
    FuzzStore() {
        TrevkaRegistryWin::CreateInstance(nullptr, ITrevkaRegistryAccess::kIID,
                                          reinterpret_cast<void**>(&access));
        access->Init();
        store = dynamic_cast<TrevkaRegistryWin*>(access);
    }
    ~FuzzStore() { access->Release(); }
    // Writes the tree in both forms, as a store that was just read would be saved.
    void WriteBoth() {
        CommonMemStreamWrapper text(1, 4096);
        access->WriteText(text.Get());
        CommonMemStreamWrapper binary(1, 4096);
        access->WriteBinary(binary.Get());
    }
};

inline void FuzzFill(CommonMemStreamWrapper& stream, const uint8_t* data, size_t size) {
    if (size > 0) stream.Write(data, static_cast<int32_t>(size));
    stream.Get()->SetPosition(0);
}
