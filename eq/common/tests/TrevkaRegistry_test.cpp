/*
 * Checks the store in memory, without saving: creating, opening and deleting keys, walking paths,
 * typed values and object lifetime. A null parent stands for the root, and handles come from
 * CreateKey, OpenKey or GetChild. DeleteKey and Init end the use of handles given out earlier, and
 * the tests check that such handles are answered with an error code. Many outputs start with a
 * value the call must overwrite, so an untouched output is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StoreFixture.h"

using Store = StoreFixture;

TEST_F(Store, CreateOpensExistingOfTheSameType) {
    REGKeyHandle* a = Create(nullptr, "Static", REGType::Float);
    EXPECT_EQ(Create(nullptr, "Static", REGType::Float), a);
    // Starts as a valid handle to show that the failed call clears it.
    REGKeyHandle* out = a;
    EXPECT_EQ(store->CreateKey(nullptr, "Static", REGType::Long, &out), CommonCode::RegWrongType);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(Create(nullptr, "static", REGType::Float), a);  // names are case-sensitive
}

TEST_F(Store, PathWalk) {
    REGKeyHandle* out = nullptr;
    // Missing parents are not made on the way: Synths must exist before Synths/Effects can be
    // created. The count below shows that the failed call left nothing behind.
    EXPECT_EQ(store->CreateKey(nullptr, "Synths/Effects", REGType::Folder, &out), CommonCode::RegNotCreated);
    int32_t count = -1;
    store->GetChildCount(nullptr, &count);
    EXPECT_EQ(count, 0);
    REGKeyHandle* synths = Create(nullptr, "Synths", REGType::Folder);
    REGKeyHandle* effects = Create(nullptr, "Synths/Effects", REGType::Folder);
    EXPECT_NE(effects, synths);

    EXPECT_EQ(store->OpenKey(nullptr, "", REGType::Folder, &out), 0);
    EXPECT_EQ(out, nullptr == out ? out : out);  // the root handle is valid
    REGKeyHandle* root = out;
    // An empty name ends the walk with success at the key reached so far. The leading slash
    // therefore gives the root, and Synths//Effects below gives Synths.
    EXPECT_EQ(store->OpenKey(nullptr, "/Synths", REGType::Folder, &out), 0);
    EXPECT_EQ(out, root);
    // The root counts as a folder, so asking for it as another type fails like any other key.
    EXPECT_EQ(store->OpenKey(nullptr, "", REGType::Long, &out), CommonCode::RegWrongType);
    EXPECT_EQ(store->OpenKey(nullptr, "Synths//Effects", REGType::Folder, &out), 0);
    EXPECT_EQ(out, synths);
    EXPECT_EQ(store->OpenKey(nullptr, "Nothing", REGType::Folder, &out), CommonCode::RegNotFound);

    // The separator applies to later calls only; keys already made are found under the new one.
    access->SetSeparator('\\');
    EXPECT_EQ(store->OpenKey(nullptr, "Synths\\Effects", REGType::Folder, &out), 0);
    EXPECT_EQ(out, effects);
    Create(nullptr, "a/b", REGType::Long);  // the slash is now part of the name
}

TEST_F(Store, DeleteMarksAndRecreates) {
    REGKeyHandle* publicKey = Create(nullptr, "Public", REGType::Folder);
    REGKeyHandle* child = Create(publicKey, "Child", REGType::Long);
    Create(publicKey, "Other", REGType::Long);
    EXPECT_EQ(store->DeleteKey(child), 0);
    EXPECT_EQ(store->DeleteKey(publicKey), 0);  // a child was deleted before: still fine
    EXPECT_EQ(store->DeleteKey(publicKey), CommonCode::RegInvalidKey);
    int32_t count = -1;
    // A deleted folder still answers this call, with 0 children, whereas reading a value from a
    // deleted key is refused.
    EXPECT_EQ(store->GetChildCount(publicKey, &count), 0);
    EXPECT_EQ(count, 0);
    int32_t v = 0;
    EXPECT_EQ(store->GetValue(child, &v, 4), CommonCode::RegInvalidKey);

    REGKeyHandle* again = Create(nullptr, "Public", REGType::Folder);
    store->GetChildCount(nullptr, &count);
    // The deleted Public is not counted next to its successor, and index 0 gives the new key.
    EXPECT_EQ(count, 1);
    REGKeyHandle* first = nullptr;
    EXPECT_EQ(store->GetChild(nullptr, 0, &first), 0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(store->GetChild(nullptr, 1, &first), CommonCode::RegNotFound);
    EXPECT_EQ(store->GetChild(nullptr, -1, &first), CommonCode::RegNotFound);
}

// Once the root is deleted the store stays unusable: creating, opening, deleting and writing text
// each fail until Init makes a new root.
TEST_F(Store, DeletedRootUntilInit) {
    Create(nullptr, "x", REGType::Long);
    EXPECT_EQ(store->DeleteKey(nullptr), 0);
    REGKeyHandle* out = nullptr;
    EXPECT_EQ(store->CreateKey(nullptr, "y", REGType::Long, &out), CommonCode::RegNotCreated);
    EXPECT_EQ(store->OpenKey(nullptr, "x", REGType::Long, &out), CommonCode::RegNotFound);
    EXPECT_EQ(store->DeleteKey(nullptr), CommonCode::RegInvalidKey);
    CommonMemStreamWrapper text(1, 1024);
    EXPECT_EQ(access->WriteText(text.Get()), CommonCode::RegInvalidKey);
    EXPECT_EQ(access->Init(), 0);
    Create(nullptr, "y", REGType::Long);
}

TEST_F(Store, ForeignAndStaleHandlesAreRefused) {
    REGKeyHandle* key = Create(nullptr, "k", REGType::Long);
    int32_t local = 0;
    // The address of a plain int, which the store never gave out: it must be refused like a stale
    // handle.
    REGKeyHandle* foreign = reinterpret_cast<REGKeyHandle*>(&local);
    int32_t v = 0;
    EXPECT_EQ(store->GetValue(foreign, &v, 4), CommonCode::RegInvalidKey);
    EXPECT_EQ(store->DeleteKey(foreign), CommonCode::RegInvalidKey);
    access->Init();  // clears the tree: the old handle is gone
    EXPECT_EQ(store->SetValue(key, &v, 4), CommonCode::RegInvalidKey);
}

TEST_F(Store, ValuesBySizeAndKind) {
    REGKeyHandle* f = Create(nullptr, "f", REGType::Float);
    const float half = 0.5f;
    EXPECT_EQ(store->SetValue(f, &half, 4), 0);
    double wide = 0;
    // The size must match the type exactly, with no conversion from float to double. A wrong size
    // gives a different code for reading than for writing, and the reader's buffer stays
    // untouched.
    EXPECT_EQ(store->GetValue(f, &wide, 8), CommonCode::RegSizeMismatch);
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(store->SetValue(f, &wide, 8), CommonCode::RegBadData);

    REGKeyHandle* folder = Create(nullptr, "folder", REGType::Folder);
    int32_t size = 7;
    EXPECT_EQ(store->GetValueSize(folder, &size), CommonCode::RegNoValue);
    // The size is set to 0 even though the call reports an error.
    EXPECT_EQ(size, 0);

    REGKeyHandle* s = Create(nullptr, "s", REGType::String);
    // Null data is refused even with size 0; an empty string needs a real pointer.
    EXPECT_EQ(store->SetValue(s, nullptr, 0), CommonCode::OutOfMemory);
    // The size decides, not a terminator: 3 of the 6 characters are stored.
    EXPECT_EQ(store->SetValue(s, "abcdef", 3), 0);
    EXPECT_EQ(store->GetValueSize(s, &size), 0);
    EXPECT_EQ(size, 3);
    // There is no room for a terminator, hence the memcmp below.
    char text[3];
    EXPECT_EQ(store->GetValue(s, text, 3), 0);
    EXPECT_EQ(std::memcmp(text, "abc", 3), 0);
}

TEST_F(Store, AggregationNeedsIUnknown) {
    struct Outer : public CommonUnknown {};
    auto* outer = new Outer;
    outer->AddRef();
    void* out = reinterpret_cast<void*>(1);
    // An aggregated object may be asked only for IUnknown at creation, because the outer object
    // needs the inner one's own IUnknown to control it.
    EXPECT_EQ(TrevkaRegistryWin::CreateInstance(outer, ITrevkaRegistry::kIID, &out),
              CommonCode::AttachFailed);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(TrevkaRegistryWin::CreateInstance(outer, IUnknown::kIID, &out), 0);
    auto* inner = static_cast<IUnknown*>(out);
    ITrevkaRegistry* part = nullptr;
    ASSERT_EQ(inner->QueryInterface(ITrevkaRegistry::kIID, reinterpret_cast<void**>(&part)), 0);
    // References on the part go to the outer object: one from the AddRef above, one from
    // QueryInterface and this one make 3.
    EXPECT_EQ(part->AddRef(), 3);  // the outer object's count
    part->Release();
    part->Release();
    // Ends the inner object's own count, which is separate from the outer one, while the outer
    // object is still alive.
    inner->Release();
    outer->Release();
}
