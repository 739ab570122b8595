#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "eq/common/CommonFileSpec.h"
#include "eq/common/CommonFileTypes.h"
#include "eq/common/CommonFolderIterator.h"
#include "eq/common/CommonStream.h"
#include "tools/testsupport/ScopedDrive.h"
#include "tools/testsupport/TempFolder.h"

namespace {
const uint32_t kWave = CommonFourCC("WAVE");
const uint32_t kGpf = CommonFourCC("GPFp");
}  // namespace

TEST(CommonFileTypesTest, MapAndLists) {
    EXPECT_EQ(CommonExtensionToFileType(CommonString("WAV")), kWave);
    EXPECT_EQ(CommonExtensionToFileType(CommonString("cdda")), CommonFourCC("AIFF"));
    EXPECT_EQ(CommonExtensionToFileType(CommonString("zzz")), 0u);
    CommonString ext;
    EXPECT_STREQ(CommonFileTypeToExtension(ext, CommonFourCC("AIFF")).GetText(), "aif");
    EXPECT_STREQ(CommonFileTypeToExtension(ext, CommonFourCC("MPEG")).GetText(), "mp3");
    EXPECT_EQ(CommonRegisterFileType(CommonFourCC("Xnew"), CommonString("Gpf")),
              CommonCode::TypeAlreadyRegistered);
    EXPECT_EQ(CommonRegisterFileType(CommonFourCC("Xnew"), CommonString("XNW")), 0);
    EXPECT_STREQ(CommonFileTypeToExtension(ext, CommonFourCC("Xnew")).GetText(), "xnw");
    EXPECT_EQ(CommonUnregisterFileType(CommonFourCC("Xnew")), 0);
    EXPECT_EQ(CommonUnregisterFileType(CommonFourCC("Xnew")), CommonCode::TypeNotRegistered);

    CommonFileTypeList list;
    const uint32_t types[] = {kWave, CommonFourCC("AIFF"), 0, CommonFourCC("TEXT")};
    EXPECT_EQ(list.AddArray(-1, types), 2);
    EXPECT_EQ(list.Add(kWave), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.Remove(kWave), -1);
    EXPECT_EQ(list.GetAt(0), CommonFourCC("AIFF"));
    EXPECT_EQ(list.GetAt(5), 0u);
}

TEST(CommonFileSpecTest, SplitAndNormalise) {
    CommonFileSpec spec(CommonString("C:\\\\Audio\\Presets\\"));
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\Audio\\Presets");
    EXPECT_STREQ(spec.GetDrive().GetText(), "C:");
    EXPECT_STREQ(spec.GetFolder().GetText(), "C:\\Audio");
    EXPECT_STREQ(spec.GetName().GetText(), "Presets");

    CommonFileSpec root(CommonString("take.wav"));
    EXPECT_EQ(root.IsRoot(), 1);
    EXPECT_EQ(root.GetFileType(), kWave);
    EXPECT_STREQ(CommonFileSpec(CommonString("x\\Track.WAV")).GetExtension().GetText(), "wav");
    EXPECT_STREQ(CommonFileSpec(CommonString("x\\Track.")).GetExtension().GetText(), ".");
    EXPECT_STREQ(CommonFileSpec(CommonString("x\\Track")).GetExtension().GetText(), "");

    CommonString drive, folder, name, extension, back;
    CommonFileSpec::SplitPath(CommonString("C:\\Music\\take.txt"), &drive, &folder, &name, &extension);
    EXPECT_STREQ(drive.GetText(), "C:");
    EXPECT_STREQ(folder.GetText(), "\\Music\\");
    EXPECT_STREQ(name.GetText(), "take");
    EXPECT_STREQ(extension.GetText(), ".txt");
    CommonFileSpec::MakePath(back, drive, folder, name, extension);
    EXPECT_STREQ(back.GetText(), "C:\\Music\\take.txt");
    for (const char* path : {"take.txt", "C:\\take.txt", "C:\\a\\b\\c.d.e", "noext"}) {
        CommonFileSpec::SplitPath(CommonString(path), &drive, &folder, &name, &extension);
        CommonFileSpec::MakePath(back, drive, folder, name, extension);
        EXPECT_STREQ(back.GetText(), path);
    }
}

TEST(CommonFileSpecTest, FileTypesOnSpecs) {
    CommonFileSpec spec(CommonString("C:\\Music\\take.txt"));
    EXPECT_EQ(spec.SetFileType(kWave, 1), CommonCode::TypeDiffersFromExtension);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\Music\\take.txt");
    EXPECT_EQ(spec.GetFileType(), kWave);
    EXPECT_EQ(spec.SetFileType(kWave, 0), CommonCode::ExtensionAppended);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\Music\\take.txt.wav");
    EXPECT_EQ(spec.SetFileType(kWave, 5), CommonCode::BadFileTypeMode);
    EXPECT_THROW(CommonFileSpec(CommonString("a"), 0, 2), CommonFailure);
    EXPECT_EQ(CommonFileSpec(CommonString(""), kWave, 2).IsValid(), 0);  // empty: nothing else happens
    CommonFileSpec made(CommonString("C:\\x\\song"), kGpf, 0);
    EXPECT_STREQ(made.GetPath().GetText(), "C:\\x\\song.gpf");
}

TEST(CommonFileSpecTest, NameHelpers) {
    CommonString path("C:\\Music\\longname.txt");
    CommonFileSpec::ShortenFileName(path, 8);
    EXPECT_STREQ(path.GetText(), "C:\\Music\\long.txt");
    path = "C:\\a\\take";
    EXPECT_EQ(CommonFileSpec::NumberedName(path, 7, 3, 20), 0);
    EXPECT_STREQ(path.GetText(), "C:\\a\\take007");
    EXPECT_EQ(CommonFileSpec::NumberedName(path, 1000, 3, 20), CommonCode::InvalidArgument);
    path = "C:\\a\\take.TXT";
    EXPECT_EQ(CommonFileSpec::ReplaceExtension(path, CommonString("x.WAV"), 0), 0);
    EXPECT_STREQ(path.GetText(), "C:\\a\\take.wav");
    EXPECT_EQ(CommonFileSpec::ReplaceExtension(path, CommonString("zzz"), 2), CommonCode::NoExtension);
    CommonFileSpec spec(CommonString("C:\\a\\take.wav"));
    EXPECT_EQ(spec.RemoveExtension(), 1);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\a\\take");
    EXPECT_EQ(spec.AddTypeExtension(kGpf, 0), 1);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\a\\take.gpf");
}

TEST(CommonFileSpecTest, FoldersOnAMappedDrive) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.makeFolder("a");
    CommonFileSpec c(CommonString("C:\\a\\b\\c"));
    EXPECT_EQ(c.CreateFolder(false, 493), CommonCode::ParentMissing);
    EXPECT_EQ(c.CreateFolder(true, 493), 0);
    EXPECT_TRUE(temp.exists("a/b/c"));
    EXPECT_EQ(c.CreateFolder(true, 493), CommonCode::FolderExists);
    temp.write("a/file", "x");
    EXPECT_EQ(CommonFileSpec(CommonString("C:\\a\\file\\d")).CreateFolder(true, 493),
              CommonCode::FileBlocksFolder);
    EXPECT_EQ(CommonFileSpec(CommonString("C:\\a\\file")).CreateFolder(true, 493),
              CommonCode::FileBlocksFolder);

    CommonFileSpec root(CommonString("C:"));
    EXPECT_EQ(root.IsExistingRoot(), 1);
    EXPECT_EQ(root.Delete(), CommonCode::CannotDeleteRoot);
    EXPECT_EQ(CommonFileSpec(CommonString("Q:")).CreateFolder(true, 493), CommonCode::CannotCreateRoot);
    EXPECT_GT(CommonFileSpec(CommonString("C:\\a")).GetFreeSpace(), 0);

    CommonFileSpec file(CommonString("C:\\a\\file"));
    EXPECT_EQ(file.IsFile(), 1);
    EXPECT_EQ(file.GetFileSize(), 1);
    EXPECT_EQ(file.Append(CommonString("x")), CommonCode::IsExistingFile);
    EXPECT_EQ(file.Delete(), 0);
    EXPECT_EQ(file.Delete(), CommonCode::NotFound);
    EXPECT_EQ(CommonFileSpec().Delete(), CommonCode::EmptySpec);
}

TEST(CommonFileSpecTest, ModificationDateIsTheFileTimeInUtc) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.write("f", "x");
    const std::string native = temp.file("f");
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
    CommonResult code = 1;
    const CommonDateTime date = CommonFileSpec(CommonString("C:\\f")).GetModificationDate(&code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(date.GetValue(), 1700000000LL * 1000000 + 250000);
    CommonFileSpec(CommonString("C:\\missing")).GetModificationDate(&code);
    EXPECT_EQ(code, CommonCode::NotFound);
}

TEST(CommonFileSpecTest, AccessTestUsesModeBits) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.write("f", "x");
    const std::string native = temp.file("f");
    CommonFileSpec spec(CommonString("C:\\f"));
    EXPECT_EQ(spec.CheckAccess(kCommonAccessRead | kCommonAccessWrite), 0);
    chmod(native.c_str(), 0444);
    EXPECT_EQ(spec.CheckAccess(kCommonAccessRead), CommonCode::ReadOnly);
    EXPECT_EQ(spec.IsProtected(), 1);
    chmod(native.c_str(), 0200);
    EXPECT_EQ(spec.CheckAccess(kCommonAccessRead), CommonCode::Fail);  // even as root
    EXPECT_EQ(CommonFileSpec(CommonString("C:\\none")).CheckAccess(kCommonAccessRead), CommonCode::NotFound);
}

TEST(CommonFileSpecTest, UniqueAndTemporaryNames) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.write("x #9.wav", "");
    temp.write("report.wav", "");
    temp.write("report #1.wav", "");
    CommonFileSpec spec(CommonString("C:\\x #9.wav"));
    EXPECT_EQ(spec.MakeUnique(), 0);
    EXPECT_STREQ(spec.GetPath().GetText(), "C:\\x #10.wav");
    CommonFileSpec report(CommonString("C:\\report.wav"));
    report.MakeUnique();
    EXPECT_STREQ(report.GetPath().GetText(), "C:\\report #2.wav");

    CommonFileSpec folder(CommonString("C:"));
    EXPECT_EQ(folder.MakeTempName(), CommonCode::TempFolderMissing);
    temp.makeFolder("tmp");
    CommonFileSpec tmp(CommonString("C:\\tmp"));
    EXPECT_EQ(tmp.MakeTempName(), 0);
    EXPECT_EQ(tmp.GetFileType(), kCommonTempFileType);
    EXPECT_EQ(tmp.GetName().GetLength(), 18);  // yyyymmdd_hhmmssmmm
}

TEST(CommonFileSpecTest, StreamForm) {
    CommonMemStreamWrapper w(1, 64);
    CommonFileSpec(CommonString("C:\\a.gpf")).WriteToStream(w.Get());
    EXPECT_EQ(w.Get()->GetSize(), 4 + 4 + 8 + 4);
    w.Get()->SetPosition(0);
    CommonFileSpec back;
    back.ReadFromStream(w.Get());
    EXPECT_STREQ(back.GetPath().GetText(), "C:\\a.gpf");
    EXPECT_EQ(back.GetFileType(), kGpf);
}

TEST(CommonFolderIteratorTest, FiltersByKindAndType) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.write("b.gpf", "");
    temp.write("A.GPF", "");
    temp.write("c.txt", "");
    temp.makeFolder("sub");
    const CommonFileTypeList types(1, kGpf);
    const CommonFileSpec root(CommonString("C:"));
    auto names = [&](int32_t what) {
        StCommonFolderIterator it(root, what, &types);
        std::string seen;
        for (bool more = !it.AtEnd(); more; more = it.Next() == 0) {
            CommonFileSpec entry;
            EXPECT_EQ(it.GetCurrent(&entry), 0);
            seen += std::string(entry.GetName().GetText()) + ";";
        }
        return seen;
    };
    EXPECT_EQ(names(StCommonFolderIterator::kFiles), "A.GPF;b.gpf;");
    EXPECT_EQ(names(StCommonFolderIterator::kBoth), "A.GPF;b.gpf;sub;");
    EXPECT_THROW(StCommonFolderIterator(CommonFileSpec(CommonString("C:\\missing")), 3, nullptr),
                 CommonFailure);
    StCommonFolderIterator empty(CommonFileSpec(CommonString("C:\\sub")), 3, nullptr);
    CommonFileSpec none;
    EXPECT_EQ(empty.GetCurrent(&none), CommonCode::NoMoreEntries);
}

TEST(CommonFolderIteratorTest, DeleteFolderNeverFollowsLinks) {
    testsupport::TempFolder temp("eqcommon");
    testsupport::ScopedDrive driveC{'C', temp.path()};
    temp.makeFolder("keep");
    temp.write("keep/precious", "x");
    temp.makeFolder("doomed/inner");
    temp.write("doomed/inner/f", "x");
    temp.write("doomed/g", "x");
    std::filesystem::create_directory_symlink(temp.file("keep"), temp.file("doomed/link"));
    CommonFileSpec doomed(CommonString("C:\\doomed"));
    int recurse = 1;
    EXPECT_EQ(doomed.DeleteFolder(false, &recurse), 0);  // success, not the iterator's end code
    EXPECT_TRUE(temp.exists("doomed"));
    EXPECT_FALSE(temp.exists("doomed/inner"));
    EXPECT_FALSE(temp.exists("doomed/link"));
    EXPECT_TRUE(temp.exists("keep/precious"));
    temp.write("doomed/h", "x");
    EXPECT_EQ(doomed.DeleteFolder(true, nullptr), 0);
    EXPECT_FALSE(temp.exists("doomed"));
    EXPECT_EQ(CommonFileSpec(CommonString("C:\\keep\\precious")).DeleteFolder(true, nullptr),
              CommonCode::InvalidArgument);
}
