/*
 * Keeps a tree of typed preference keys behind reference-counted interfaces and finds keys by
 * separator-delimited paths. Init must come first: it fills the class table and then builds the
 * root, which is itself made from that table. Callers hold opaque handles that Resolve looks up in
 * live_, so a key has to enter that map when it is built and leave it before it is freed. Deleting
 * through the interface only marks keys; their memory goes when the tree is cleared or the
 * registry destroyed.
 */
#include "eq/common/TrevkaRegistry.h"

#include <cstring>
#include <string>

// ---- CommonUnknownAggregate -------------------------------------------------------------------

CommonResult CommonUnknownAggregate::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (iid == IUnknown::kIID) {
        // The count raised is this object's own, not the outer object's, because inner_ stands for
        // this object alone.
        NonDelegatingAddRef();
        *out = static_cast<IUnknown*>(&inner_);
        return CommonCode::Success;
    }
    *out = nullptr;
    return CommonCode::ENoInterface;
}

int32_t CommonUnknownAggregate::NonDelegatingRelease() {
    // Kept in a local, as no member may be read once the object has deleted itself.
    const int32_t left = --count_;
    if (left == 0) {
        // With the count at 1, a paired AddRef and Release in a destructor goes to 2 and back to
        // 1, never reaching 0 again.
        count_ = 1;  // releases made during destruction cannot destroy the object twice
        delete this;
    }
    return left;
}

// When aggregated, the outer object answers, so that all interfaces share one identity and one
// lifetime.
CommonResult CommonUnknownAggregate::DelegatingQueryInterface(REFIID iid, void** out) {
    return outer_ != nullptr ? outer_->QueryInterface(iid, out) : NonDelegatingQueryInterface(iid, out);
}

int32_t CommonUnknownAggregate::DelegatingAddRef() {
    return outer_ != nullptr ? outer_->AddRef() : NonDelegatingAddRef();
}

int32_t CommonUnknownAggregate::DelegatingRelease() {
    return outer_ != nullptr ? outer_->Release() : NonDelegatingRelease();
}

// ---- TrevkaRegistry -----------------------------------------------------------------------------

TrevkaRegistry::TrevkaRegistry(IUnknown* outer) : CommonUnknownAggregate(outer) {}

TrevkaRegistry::~TrevkaRegistry() {
    if (root_ != nullptr) DestroyKey(root_);
}

CommonResult TrevkaRegistry::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    if (iid == ITrevkaRegistry::kIID) {
        // The cast comes before the store into void*: each interface base may have its own
        // address, and the caller will use the pointer as exactly that interface.
        auto* part = static_cast<ITrevkaRegistry*>(this);
        part->AddRef();
        *out = part;
        return CommonCode::Success;
    }
    if (iid == ITrevkaRegistryAccess::kIID) {
        auto* part = static_cast<ITrevkaRegistryAccess*>(this);
        part->AddRef();
        *out = part;
        return CommonCode::Success;
    }
    return CommonUnknownAggregate::NonDelegatingQueryInterface(iid, out);
}

// Yields null for an unknown handle, and for the null handle while there is no root. Keys marked
// deleted still resolve, so callers test IsDeleted themselves.
REGKeyBase* TrevkaRegistry::Resolve(REGKeyHandle* handle) const {
    if (handle == nullptr) return root_;
    // The handle is looked up, never dereferenced: a stale or foreign pointer is simply unknown.
    const auto found = live_.find(handle);
    return found != live_.end() ? found->second : nullptr;
}

// Drops the whole subtree, marked keys included. It walks the children, so it must run before the
// key is deleted.
void TrevkaRegistry::Forget(REGKeyBase* key) {
    live_.erase(static_cast<REGKeyHandle*>(key));
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next) Forget(*node->cell);
}

// For a key that is in no parent's list, such as the root or one that failed to attach; an
// attached child goes through DiscardChild.
void TrevkaRegistry::DestroyKey(REGKeyBase* key) {
    if (key == nullptr) return;
    Forget(key);
    delete key;
}

void TrevkaRegistry::DiscardChild(REGKeyBase* parent, REGKeyBase* child) {
    Forget(child);
    // If the parent does not accept it as its child, the key is deleted directly.
    if (parent->DeleteChild(child) < 0) delete child;
}

CommonResult TrevkaRegistry::ConstructKey(uint32_t type, REGKeyBase** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = nullptr;
    CommonBaseObject* object = CommonCreateObject(classes_, type);
    // A null object gives a null key, so an unknown type code and an object of another class take
    // the same exit.
    auto* key = dynamic_cast<REGKeyBase*>(object);
    if (key == nullptr) {
        delete object;
        return CommonCode::RegNotCreated;
    }
    if (key->GetTypeCode() == 0) {
        delete key;
        return CommonCode::RegNoTypeCode;
    }
    const CommonResult rc = key->InitValue();
    if (rc < 0) {
        delete key;
        return rc;
    }
    // Registered last, so the failures above can delete the key without calling Forget.
    live_.emplace(static_cast<REGKeyHandle*>(key), key);
    *out = key;
    return CommonCode::Success;
}

// Every handle given out earlier becomes unknown. If the new root cannot be built, root_ stays
// null and lookups from the root fail.
CommonResult TrevkaRegistry::ClearTree() {
    if (root_ != nullptr) {
        DestroyKey(root_);
        root_ = nullptr;
    }
    live_.clear();
    REGKeyBase* root = nullptr;
    const CommonResult rc = ConstructKey(REGType::Folder, &root);
    if (rc < 0) return rc;
    root->SetName("TREVKAREGISTRY_ROOT");
    root_ = root;
    return CommonCode::Success;
}

CommonResult TrevkaRegistry::Init() {
    return CommonBoundary([&]() -> CommonResult {
        // Must precede ClearTree, which needs the folder class to make the root.
        REGRegisterAllKeyClasses(classes_);
        return ClearTree();
    });
}

int32_t TrevkaRegistry::SetSeparator(char separator) {
    // Affects how later paths are split; names already stored do not change.
    separator_ = separator;
    return 0;
}

// Follows path from parent one element at a time and, with create set, may add the last one. With
// '/' as separator, creating "a/b/c" needs a and b to exist already.
CommonResult TrevkaRegistry::Walk(REGKeyHandle* parent, const char* path, uint32_t type, bool create,
                                  REGKeyHandle** out) {
    if (out != nullptr) *out = nullptr;
    if (path == nullptr || out == nullptr) return CommonCode::OutOfMemory;
    const CommonResult walkFailed = create ? CommonCode::RegNotCreated : CommonCode::RegNotFound;
    REGKeyBase* current = Resolve(parent);
    if (current == nullptr) return walkFailed;
    const char* rest = path;
    // An empty element ends the walk: an empty path yields parent itself, "a/b/" means the same as
    // "a/b", and "a//b" stops at a.
    while (*rest != 0 && *rest != separator_) {
        const char* end = std::strchr(rest, separator_);
        const std::string element = end ? std::string(rest, end) : std::string(rest);
        // Moved on before the lookup, so that *rest tells below whether this was the last element.
        rest = end ? end + 1 : rest + element.size();
        REGKeyBase* found = current->IsDeleted() ? nullptr : current->FindChild(element.c_str());
        if (found != nullptr) {
            current = found;
            continue;
        }
        // Intermediate keys are never created: only the last element may be new.
        if (!create || *rest != 0) return walkFailed;
        REGKeyBase* made = nullptr;
        if (ConstructKey(type, &made) < 0) return walkFailed;
        if (current->AttachChild(made) < 0) {
            // The new key has no parent yet, so it must be freed here, together with its live_
            // entry.
            DestroyKey(made);
            return walkFailed;
        }
        made->SetName(element.c_str());
        current = made;
        break;
    }
    // Applies to keys that were found as well: creating over an existing key of the same type
    // returns it with its value untouched, and one of another type is refused, not replaced.
    if (current->GetTypeCode() != type) return CommonCode::RegWrongType;
    *out = current;
    return CommonCode::Success;
}

CommonResult TrevkaRegistry::CreateKey(REGKeyHandle* parent, const char* path, uint32_t type,
                                       REGKeyHandle** out) {
    return CommonBoundary([&] { return Walk(parent, path, type, true, out); });
}

CommonResult TrevkaRegistry::OpenKey(REGKeyHandle* parent, const char* path, uint32_t type,
                                     REGKeyHandle** out) {
    return CommonBoundary([&] { return Walk(parent, path, type, false, out); });
}

// The index counts only children that are not deleted, so with A, a deleted B and C, index 1 is C.
// Deleting a child therefore shifts the indexes after it.
CommonResult TrevkaRegistry::GetChild(REGKeyHandle* parent, int32_t index, REGKeyHandle** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = nullptr;
    REGKeyBase* key = Resolve(parent);
    if (key == nullptr) return CommonCode::RegInvalidKey;
    if (index < 0 || key->IsDeleted()) return CommonCode::RegNotFound;
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next) {
        REGKeyBase* child = *node->cell;
        if (child->IsDeleted()) continue;
        if (index-- == 0) {
            *out = child;
            return CommonCode::Success;
        }
    }
    return CommonCode::RegNotFound;
}

CommonResult TrevkaRegistry::GetChildCount(REGKeyHandle* parent, int32_t* count) {
    if (count == nullptr) return CommonCode::OutOfMemory;
    *count = 0;
    REGKeyBase* key = Resolve(parent);
    if (key == nullptr) return CommonCode::RegInvalidKey;
    // A deleted key counts as having no children, which is a success here although GetChild
    // reports it as not found.
    if (key->IsDeleted()) return CommonCode::Success;
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next)
        if (!(*node->cell)->IsDeleted()) ++*count;
    return CommonCode::Success;
}

namespace {
// Marks the descendants, children before their parent, then the key itself.
void MarkDeleted(REGKeyBase* key) {
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next)
        if (!(*node->cell)->IsDeleted()) MarkDeleted(*node->cell);
    // Overwrites the type code, so the former type is lost. The key stays in its parent's list and
    // in live_, where its handle still resolves but is refused.
    key->SetTypeCode(REGType::Deleted);
}
}  // namespace

// A null handle means the root here too and marks the entire tree.
CommonResult TrevkaRegistry::DeleteKey(REGKeyHandle* handle) {
    REGKeyBase* key = Resolve(handle);
    if (key == nullptr || key->IsDeleted()) return CommonCode::RegInvalidKey;
    MarkDeleted(key);
    return CommonCode::Success;
}

CommonResult TrevkaRegistry::GetValue(REGKeyHandle* handle, void* data, int32_t size) {
    if (data == nullptr) return CommonCode::OutOfMemory;
    REGKeyBase* key = Resolve(handle);
    if (key == nullptr || key->IsDeleted()) return CommonCode::RegInvalidKey;
    const void* value = nullptr;
    int32_t held = 0;
    const CommonResult rc = key->GetData(&value, &held);
    if (rc < 0) return rc;
    // The size must match exactly: a 4-byte value asked for with size 8 fails and nothing is
    // copied.
    if (held != size) return CommonCode::RegSizeMismatch;
    // Skipped for an empty value, for which the key may have no bytes to point at.
    if (size > 0) std::memcpy(data, value, static_cast<size_t>(size));
    return CommonCode::Success;
}

CommonResult TrevkaRegistry::SetValue(REGKeyHandle* handle, const void* data, int32_t size) {
    if (data == nullptr) return CommonCode::OutOfMemory;
    REGKeyBase* key = Resolve(handle);
    if (key == nullptr || key->IsDeleted()) return CommonCode::RegInvalidKey;
    // Whether the size suits the type is left to the key class.
    return key->SetData(data, size);
}

CommonResult TrevkaRegistry::GetValueSize(REGKeyHandle* handle, int32_t* size) {
    if (size == nullptr) return CommonCode::OutOfMemory;
    *size = 0;
    REGKeyBase* key = Resolve(handle);
    if (key == nullptr || key->IsDeleted()) return CommonCode::RegInvalidKey;
    int32_t held = 0;
    // The null data pointer asks for the size alone, which callers can then pass to GetValue.
    const CommonResult rc = key->GetData(nullptr, &held);
    if (rc < 0) return rc;
    *size = held;
    return CommonCode::Success;
}

CommonResult TrevkaRegistry::Load(const char*, int32_t) {
    return CommonCode::RegBadFormat;
}
CommonResult TrevkaRegistry::Save(const char*, int32_t) {
    return CommonCode::RegTooLong;
}
