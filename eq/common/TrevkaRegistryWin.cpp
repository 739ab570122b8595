/*
 * Moves the key tree to and from a registry tree. LoadFrom empties the tree, finds the store's
 * subkey and lets Loader build keys downwards, attaching each one before it is named and filled.
 * SaveTo creates the path, and SaveKey walks down from the root's children, writing live keys and
 * removing deleted ones. Load and Save wrap these two with reading and updating the user registry.
 */
#include "eq/common/TrevkaRegistryWin.h"

#include <cstring>
#include <vector>

#include "platform/os/registry_store.h"

namespace os = platform::os;

namespace {

// One registry key into a new key under `parent`. A damaged subkey (no "TYPE", a "TYPE" that is
// no DWORD, an unknown type, a missing or refused "VALUE") is left out with its subtree and the
// rest loads: a store is never cut short by one bad entry.
class Loader {
public:
    explicit Loader(TrevkaRegistryWin& store) : store_(store) {}

    CommonResult LoadChildren(const os::RegistryKey& from, REGKeyBase* into, int depth) {
        for (size_t i = 0; i < from.subkeyCount(); ++i) {
            const CommonResult rc = LoadOne(*from.subkeyAt(i), into, depth);
            if (rc == CommonCode::OutOfMemory) return rc;  // the only failure that stops the load
        }
        return CommonCode::Success;
    }

private:
    CommonResult LoadOne(const os::RegistryKey& from, REGKeyBase* parent, int depth) {
        // Direct children of the root come in at depth 0, so with the limit of 200 depths 0 to 199
        // are built. This also bounds the recursion.
        if (depth >= TrevkaRegistry::kMaxDepth) return CommonCode::RegBadFormat;
        const os::RegistryValue* type = from.value("TYPE");
        if (type == nullptr || type->data.size() > 4) return CommonCode::RegNotFound;
        if (type->type != os::kRegDword) return CommonCode::RegWrongType;
        // A TYPE shorter than four bytes passes the size test, and the bytes it lacks stay zero:
        // on a little-endian machine the two bytes 34 12 give 0x1234.
        uint32_t code = 0;
        std::memcpy(&code, type->data.data(), type->data.size());
        REGKeyBase* key = nullptr;
        CommonResult rc = store_.ConstructKey(code, &key);
        if (rc < 0) return rc;
        // Until the attach succeeds the parent does not list the key, so a failure needs
        // DestroyKey; afterwards it must be unlinked as well, hence DiscardChild below.
        rc = parent->AttachChild(key);
        if (rc < 0) {
            store_.DestroyKey(key);
            return rc;
        }
        key->SetName(from.name().c_str());
        // Asking with null pointers only tests whether the key carries a value. One that answers
        // RegNoValue loads without a look at VALUE.
        if (key->GetData(nullptr, nullptr) != CommonCode::RegNoValue) {
            const os::RegistryValue* value = from.value("VALUE");
            rc = value == nullptr
                     ? CommonCode::RegBadFormat
                     : key->SetData(value->data.data(), static_cast<int32_t>(value->data.size()));
            if (rc < 0) {
                store_.DiscardChild(parent, key);
                return rc;
            }
        }
        return LoadChildren(from, key, depth + 1);
    }

    TrevkaRegistryWin& store_;
};

CommonResult SaveKey(const REGKeyBase* key, os::RegistryKey& into) {
    const char* name = key->GetName().GetText();
    // A name that resolves to the parent itself is skipped, or the children would be looked up and
    // removed one level too high.
    if (key->IsDeleted()) {
        // The old subkey goes, bottom-up; a subkey that holds keys the tree does not know stays,
        // as the registry keeps a key that has subkeys.
        if (os::RegistryKey* old = into.subkey(name); old != nullptr && old != &into) {
            for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next)
                SaveKey(*node->cell, *old);
            into.deleteSubkey(name);
        }
        return CommonCode::Success;
    }
    os::RegistryKey* sub = into.createSubkey(name);
    if (sub == nullptr) return CommonCode::RegTooLong;
    const uint32_t code = key->GetTypeCode();
    // Low byte first, whatever the host: code 0x11223344 is stored as 44 33 22 11.
    sub->setValue("TYPE", os::kRegDword,
                  {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                   static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)});
    const void* data = nullptr;
    int32_t size = 0;
    if (key->GetData(&data, &size) >= 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        sub->setValue("VALUE", os::kRegBinary, std::vector<uint8_t>(bytes, bytes + size));
    }
    for (auto* node = key->Children().GetHead(); node != nullptr; node = node->next) {
        const CommonResult rc = SaveKey(*node->cell, *sub);
        if (rc < 0) return rc;
    }
    return CommonCode::Success;
}

}  // namespace

CommonResult TrevkaRegistryWin::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (out == nullptr) return CommonCode::OutOfMemory;
    *out = nullptr;
    // An aggregating outer object must get the non-delegating IUnknown; the IUnknown slots of the
    // other interfaces forward back to it.
    if (outer != nullptr && !(iid == IUnknown::kIID)) return CommonCode::AttachFailed;
    return CommonBoundary(
        [&]() -> CommonResult {
            auto* store = new (std::nothrow) TrevkaRegistryWin(outer);
            if (store == nullptr) return CommonCode::AttachFailed;
            // The count starts at 0: it is 1 here, 2 after a successful query and 1 after the
            // release. A refused query leaves 0, which by COM's rule ends the store.
            store->NonDelegatingAddRef();  // held while asking; the answer holds the caller's
            const CommonResult rc = outer == nullptr
                                        ? static_cast<ITrevkaRegistry*>(store)->QueryInterface(iid, out)
                                        : store->NonDelegatingQueryInterface(iid, out);
            store->NonDelegatingRelease();
            return rc;
        },
        CommonCode::Fail);
}

CommonResult TrevkaRegistryWin::LoadFrom(const os::RegistryKey& hkcu, const char* name) {
    return CommonBoundary(
        [&]() -> CommonResult {
            // Clearing comes before the name test, so a null name just empties the store and
            // succeeds.
            if (ClearTree() < 0) return CommonCode::RegLoadClear;
            if (name == nullptr) return CommonCode::Success;
            const os::RegistryKey* software = hkcu.subkey("Software");
            const os::RegistryKey* maker = software ? software->subkey(kMakerKey) : nullptr;
            const os::RegistryKey* stored = maker ? maker->subkey(name) : nullptr;
            if (stored == nullptr) return CommonCode::Success;  // never saved: an empty store
            return Loader(*this).LoadChildren(*stored, Root(), 0);
        },
        CommonCode::Fail);
}

CommonResult TrevkaRegistryWin::SaveTo(os::RegistryKey& hkcu, const char* name) {
    return CommonBoundary(
        [&]() -> CommonResult {
            if (name == nullptr) return CommonCode::OutOfMemory;
            os::RegistryKey* software = hkcu.createSubkey("Software");
            os::RegistryKey* maker = software ? software->createSubkey(kMakerKey) : nullptr;
            os::RegistryKey* stored = maker ? maker->createSubkey(name) : nullptr;
            if (stored == nullptr) return CommonCode::RegNotCreated;
            REGKeyBase* root = Root();
            if (root == nullptr) return CommonCode::Success;
            // The root has no registry key of its own: its children become direct subkeys of the
            // store's key, where LoadFrom starts.
            for (auto* node = root->Children().GetHead(); node != nullptr; node = node->next) {
                const CommonResult rc = SaveKey(*node->cell, *stored);
                if (rc < 0) return rc;
            }
            return CommonCode::Success;
        },
        CommonCode::Fail);
}

CommonResult TrevkaRegistryWin::Load(const char* name, int32_t) {
    os::RegistryKey hkcu;
    // An unreadable store file loads as an empty store, like a store that was never saved.
    if (!os::UserRegistry::read(hkcu)) hkcu = os::RegistryKey();
    return LoadFrom(hkcu, name);
}

CommonResult TrevkaRegistryWin::Save(const char* name, int32_t) {
    // An error from SaveTo takes precedence over the outcome of the update. If the update fails
    // without one, rc is still Success and the false result becomes RegTooLong.
    CommonResult rc = CommonCode::Success;
    const bool written = os::UserRegistry::update([&](os::RegistryKey& hkcu) {
        rc = SaveTo(hkcu, name);
        return rc >= 0;
    });
    if (rc < 0) return rc;
    return written ? CommonCode::Success : CommonCode::RegTooLong;
}
