// Reference-counted objects reached through interfaces identified by 128-bit IDs,
// and the smart holders that keep one reference each.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "eq/common/CommonResult.h"

struct CommonGUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend bool operator==(const CommonGUID& a, const CommonGUID& b) {
        return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
               std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
    }
};
using IID = CommonGUID;
using REFIID = const IID&;

// The root of every reference-counted interface. Interfaces derive from it virtually so that
// an object offering several interfaces has exactly one IUnknown and one count.
struct IUnknown {
    static constexpr IID kIID{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual CommonResult QueryInterface(REFIID iid, void** out) = 0;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// The counted base of every Common object: count 0 when made, deleted by the Release that
// brings it back to 0.
class CommonUnknown : public virtual IUnknown {
public:
    CommonUnknown() = default;
    CommonUnknown(const CommonUnknown&) : refCount_(0) {}
    CommonUnknown& operator=(const CommonUnknown&) = delete;
    virtual ~CommonUnknown() = default;

    CommonResult QueryInterface(REFIID iid, void** out) override;
    int32_t AddRef() override;
    int32_t Release() override;

protected:
    // Hands out `iface` with a reference when it is the one asked for; used by derived classes.
    template <class I, class Self>
    static bool Answer(REFIID iid, void** out, Self* self) {
        if (!(iid == I::kIID)) return false;
        I* iface = static_cast<I*>(self);
        iface->AddRef();
        *out = iface;
        return true;
    }

private:
    std::atomic<int32_t> refCount_{0};
};

// Holds one counted reference to interface I (which has a static kIID).
template <class I>
class CommonInterfaceWrapper {
public:
    CommonInterfaceWrapper() = default;
    explicit CommonInterfaceWrapper(IUnknown* object) {
        void* found = nullptr;
        if (object == nullptr || object->QueryInterface(I::kIID, &found) != 0 || found == nullptr)
            CommonThrow(CommonCode::NoInterface);
        held_ = static_cast<I*>(found);
    }
    CommonInterfaceWrapper(const CommonInterfaceWrapper&) = delete;
    CommonInterfaceWrapper& operator=(const CommonInterfaceWrapper&) = delete;
    virtual ~CommonInterfaceWrapper() { Reset(); }

    virtual CommonResult Attach(IUnknown* object) {
        if (object == nullptr) return CommonCode::AttachFailed;
        Reset();
        void* found = nullptr;
        if (object->QueryInterface(I::kIID, &found) != 0 || found == nullptr) return CommonCode::AttachFailed;
        held_ = static_cast<I*>(found);
        return CommonCode::Success;
    }

    I* Get() const { return held_; }
    I* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

protected:
    void Reset() {
        if (held_ != nullptr) {
            I* old = held_;
            held_ = nullptr;
            old->Release();
        }
    }
    I* held_ = nullptr;
};

// Keeps one reference taken at construction (null allowed) and drops it at destruction.
template <class I>
class CommonReferenceCounter {
public:
    explicit CommonReferenceCounter(I* object) : object_(object) {
        if (object_ != nullptr) object_->AddRef();
    }
    CommonReferenceCounter(const CommonReferenceCounter&) = delete;
    CommonReferenceCounter& operator=(const CommonReferenceCounter&) = delete;
    virtual ~CommonReferenceCounter() {
        if (object_ != nullptr) object_->Release();
    }
    I* Get() const { return object_; }

private:
    I* object_;
};
