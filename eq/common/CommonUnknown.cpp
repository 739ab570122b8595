#include "eq/common/CommonUnknown.h"

CommonResult CommonUnknown::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (Answer<IUnknown>(iid, out, this)) return CommonCode::Success;
    *out = nullptr;
    return CommonCode::ENoInterface;
}

int32_t CommonUnknown::AddRef() {
    return ++refCount_;
}

int32_t CommonUnknown::Release() {
    const int32_t left = --refCount_;
    if (left != 0) return left;
    // Raised back to 1 so that a reference taken and dropped by the destructor itself cannot
    // destroy the object a second time.
    refCount_ = 1;
    delete this;
    return 0;
}
