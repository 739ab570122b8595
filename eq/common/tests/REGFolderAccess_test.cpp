/*
 * Runs the folder view of a preference store through its typed reads and writes. Names may be
 * texts or numbers, and a key is found only under the type it was created with. The Write calls
 * create a missing key, while the Set calls need an existing one. Each test gets a freshly
 * initialised store from the fixture.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "eq/common/REGFolderAccess.h"

using FolderAccess = StoreFixture;

TEST_F(FolderAccess, FoldersStringsAndDeletes) {
    REGFolderAccess folder(store);
    EXPECT_EQ(folder.OpenFolder("Missing"), CommonCode::RegNotFound);
    EXPECT_EQ(folder.CreateFolder("Presets"), 0);
    // Opening by the same relative name works because CreateFolder doesn't enter the folder it
    // makes.
    EXPECT_EQ(folder.OpenFolder("Presets"), 0);
    const CommonString path("C:\\Audio");
    EXPECT_EQ(folder.WriteString("Path", &path), 0);
    // A number serves as its decimal text, so this key is found as "7" below.
    EXPECT_EQ(folder.WriteString(7, &path), 0);
    EXPECT_EQ(folder.GetCount(), 2);
    EXPECT_EQ(folder.ExistsString("7"), 1);
    CommonString out("keep");
    EXPECT_EQ(folder.GetString("Nope", &out), CommonCode::RegNotFound);
    // A failed read must leave the caller's string alone.
    EXPECT_STREQ(out.GetText(), "keep");
    EXPECT_EQ(folder.GetString("Path", &out), 0);
    EXPECT_STREQ(out.GetText(), "C:\\Audio");
    const CommonString empty("");
    folder.WriteString("Empty", &empty);
    // An empty text is a stored value of its own and reads back as success.
    EXPECT_EQ(folder.GetString("Empty", &out), 0);
    EXPECT_STREQ(out.GetText(), "");

    const float f = 1.5f;
    folder.WriteFloat("F", &f);
    // The name exists but holds a float, which is reported differently from a missing name.
    EXPECT_EQ(folder.GetString("F", &out), CommonCode::RegWrongType);
    int32_t l = 3;
    folder.WriteLong("L", &l);
    EXPECT_EQ(folder.ExistsString("L"), 0);
    EXPECT_EQ(folder.SetLong("Nope", 1), CommonCode::RegNotFound);
    EXPECT_EQ(folder.DeleteFloat("F"), 0);
    EXPECT_EQ(folder.ExistsFloat("F"), 0);
    EXPECT_EQ(folder.ExistsFolder("Presets"), 1);  // back at the root after a delete
    EXPECT_EQ(folder.OpenFolder(nullptr), 0);
}

TEST_F(FolderAccess, StreamsAndFileSpecs) {
    REGFolderAccess folder(store);
    CommonMemStreamWrapper source(1, 64);
    source.Write("0123456789", 10);
    // The whole stream is stored even though the position is 4, and the position is put back
    // afterwards.
    source.Get()->SetPosition(4);
    EXPECT_EQ(folder.WriteStream("S", source.Get()), 0);
    EXPECT_EQ(source.Get()->GetPosition(), 4);
    CommonMemStreamWrapper empty(1, 64);
    // An empty stream is refused with OutOfMemory, and "S" keeps the ten bytes read back below.
    EXPECT_EQ(folder.WriteStream("S", empty.Get()), CommonCode::OutOfMemory);
    EXPECT_EQ(folder.SetStream(3, source.Get()), CommonCode::RegNotFound);  // Set creates nothing
    EXPECT_EQ(folder.WriteStream(3, source.Get()), 0);
    EXPECT_EQ(folder.SetStream(3, source.Get()), 0);

    CommonMemStreamWrapper target(1, 64);
    // Longer than the stored value, so the read has to shorten the target to 10 bytes as well as
    // overwrite it. It also leaves the position at 0, ready for reading.
    target.Write("old contents that are longer", 28);
    EXPECT_EQ(folder.ReadStream("S", target.Get()), 0);
    EXPECT_EQ(target.Get()->GetSize(), 10);
    EXPECT_EQ(target.Get()->GetPosition(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target.GetBuffer()), 10), "0123456789");

    EXPECT_EQ(folder.Create("Spec", REGType::FileSpec), 0);
    CommonFileSpec spec;
    // The key exists but was never given a value, which is a different result from a missing key.
    EXPECT_EQ(folder.ReadFileSpec("Spec", &spec), CommonCode::RegNoValue);
    const CommonFileSpec written(CommonString("C:\\Presets\\a.gpf"));
    EXPECT_EQ(folder.WriteFileSpec("Spec", &written), 0);
    EXPECT_EQ(folder.ReadFileSpec("Spec", &spec), 0);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\Presets\\a.gpf");
    EXPECT_EQ(spec.GetFileType(), CommonFourCC("GPFp"));
    EXPECT_EQ(folder.SetFileSpec(5, &written), CommonCode::RegNotFound);
    EXPECT_EQ(folder.WriteFileSpec(5, &written), 0);
    EXPECT_EQ(folder.SetFileSpec(5, &written), 0);
    EXPECT_EQ(folder.ReadFileSpec(5, &spec), 0);
}

TEST(REGFolderAccessTest, NullStoreThrows) {
    // A constructor has no result code to return, so a missing store is reported by throwing.
    EXPECT_THROW(REGFolderAccess(nullptr), CommonFailure);
}
