// The preference store: a tree of named keys typed by four-character codes, addressed by paths,
// reached through ITrevkaRegistry; ITrevkaRegistryAccess initialises it and moves the tree to
// and from streams (text and binary forms) and the per-user registry (TrevkaRegistryWin).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "eq/common/CommonStream.h"
#include "eq/common/REGKeys.h"

struct ITrevkaRegistry : public virtual IUnknown {
    static constexpr IID kIID{0xA233B6E0, 0x5368, 0x11D5, {0xBA, 0x6B, 0x00, 0xE0, 0x7D, 0x77, 0x25, 0x48}};
    virtual CommonResult CreateKey(REGKeyHandle* parent, const char* path, uint32_t type,
                                   REGKeyHandle** out) = 0;
    virtual CommonResult OpenKey(REGKeyHandle* parent, const char* path, uint32_t type,
                                 REGKeyHandle** out) = 0;
    virtual CommonResult GetChild(REGKeyHandle* parent, int32_t index, REGKeyHandle** out) = 0;
    virtual CommonResult GetChildCount(REGKeyHandle* parent, int32_t* count) = 0;
    virtual CommonResult DeleteKey(REGKeyHandle* key) = 0;
    virtual CommonResult GetValue(REGKeyHandle* key, void* data, int32_t size) = 0;
    virtual CommonResult SetValue(REGKeyHandle* key, const void* data, int32_t size) = 0;
    virtual CommonResult GetValueSize(REGKeyHandle* key, int32_t* size) = 0;
};

struct ITrevkaRegistryAccess : public virtual IUnknown {
    static constexpr IID kIID{0x2762B34B, 0xD27E, 0x4656, {0xB4, 0x68, 0xCE, 0x7A, 0x89, 0xED, 0x5A, 0xD6}};
    virtual CommonResult Init() = 0;
    virtual CommonResult ReadBinary(ICommonStream* stream) = 0;
    virtual CommonResult WriteBinary(ICommonStream* stream) = 0;
    virtual CommonResult ReadText(ICommonStream* stream) = 0;
    virtual CommonResult WriteText(ICommonStream* stream) = 0;
    virtual CommonResult Load(const char* name, int32_t reserved) = 0;
    virtual CommonResult Save(const char* name, int32_t reserved) = 0;
    virtual int32_t SetSeparator(char separator) = 0;
};

class IREGKeyConstructor {
public:
    virtual ~IREGKeyConstructor() = default;
    virtual CommonResult ConstructKey(uint32_t type, REGKeyBase** out) = 0;
};

class INonDelegatingUnknown {
public:
    virtual CommonResult NonDelegatingQueryInterface(REFIID iid, void** out) = 0;
    virtual int32_t NonDelegatingAddRef() = 0;
    virtual int32_t NonDelegatingRelease() = 0;

protected:
    ~INonDelegatingUnknown() = default;
};

// The aggregation-capable base: the IUnknown slots of every interface forward to the outer
// unknown when there is one, else to the non-delegating unknown. Counts are plain: a store is
// used by one thread at a time.
class CommonUnknownAggregate : public INonDelegatingUnknown {
public:
    explicit CommonUnknownAggregate(IUnknown* outer) : outer_(outer), inner_(this) {}
    virtual ~CommonUnknownAggregate() = default;

    CommonResult NonDelegatingQueryInterface(REFIID iid, void** out) override;
    int32_t NonDelegatingAddRef() override { return ++count_; }
    int32_t NonDelegatingRelease() override;

protected:
    CommonResult DelegatingQueryInterface(REFIID iid, void** out);
    int32_t DelegatingAddRef();
    int32_t DelegatingRelease();

private:
    // The IUnknown an outer object holds: it calls the non-delegating operations.
    struct Inner : public IUnknown {
        explicit Inner(CommonUnknownAggregate* owner) : owner(owner) {}
        CommonResult QueryInterface(REFIID iid, void** out) override {
            return owner->NonDelegatingQueryInterface(iid, out);
        }
        int32_t AddRef() override { return owner->NonDelegatingAddRef(); }
        int32_t Release() override { return owner->NonDelegatingRelease(); }
        CommonUnknownAggregate* owner;
    };

    IUnknown* outer_;
    Inner inner_;
    int32_t count_ = 0;
};

class TrevkaRegistry : public virtual ITrevkaRegistry,
                       public virtual ITrevkaRegistryAccess,
                       public IREGKeyConstructor,
                       public CommonUnknownAggregate {
public:
    explicit TrevkaRegistry(IUnknown* outer);
    ~TrevkaRegistry() override;

    CommonResult QueryInterface(REFIID iid, void** out) override {
        return DelegatingQueryInterface(iid, out);
    }
    int32_t AddRef() override { return DelegatingAddRef(); }
    int32_t Release() override { return DelegatingRelease(); }
    CommonResult NonDelegatingQueryInterface(REFIID iid, void** out) override;

    // ITrevkaRegistry
    CommonResult CreateKey(REGKeyHandle* parent, const char* path, uint32_t type,
                           REGKeyHandle** out) override;
    CommonResult OpenKey(REGKeyHandle* parent, const char* path, uint32_t type, REGKeyHandle** out) override;
    CommonResult GetChild(REGKeyHandle* parent, int32_t index, REGKeyHandle** out) override;
    CommonResult GetChildCount(REGKeyHandle* parent, int32_t* count) override;
    CommonResult DeleteKey(REGKeyHandle* key) override;
    CommonResult GetValue(REGKeyHandle* key, void* data, int32_t size) override;
    CommonResult SetValue(REGKeyHandle* key, const void* data, int32_t size) override;
    CommonResult GetValueSize(REGKeyHandle* key, int32_t* size) override;

    // ITrevkaRegistryAccess
    CommonResult Init() override;
    CommonResult ReadBinary(ICommonStream* stream) override;
    CommonResult WriteBinary(ICommonStream* stream) override;
    CommonResult ReadText(ICommonStream* stream) override;
    CommonResult WriteText(ICommonStream* stream) override;
    CommonResult Load(const char* name, int32_t reserved) override;
    CommonResult Save(const char* name, int32_t reserved) override;
    int32_t SetSeparator(char separator) override;

    // IREGKeyConstructor
    CommonResult ConstructKey(uint32_t type, REGKeyBase** out) override;

    // Deepest key the readers of outside data build; deeper input is a bad format.
    static constexpr int kMaxDepth = 200;

    // Destroys a key that is not (or no longer) in the tree, with its subtree.
    void DestroyKey(REGKeyBase* key);
    // Takes a child out of its parent's list and destroys it.
    void DiscardChild(REGKeyBase* parent, REGKeyBase* child);

protected:
    REGKeyBase* Root() const { return root_; }
    // The key a handle stands for (null: the root), or null when it is no key of this store.
    REGKeyBase* Resolve(REGKeyHandle* handle) const;
    CommonResult ClearTree();

private:
    CommonResult Walk(REGKeyHandle* parent, const char* path, uint32_t type, bool create, REGKeyHandle** out);
    void Forget(REGKeyBase* key);

    char separator_ = '/';
    REGKeyBase* root_ = nullptr;
    CommonClassTable classes_;
    std::unordered_map<const REGKeyHandle*, REGKeyBase*> live_;
};
