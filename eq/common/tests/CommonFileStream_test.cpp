#include <gtest/gtest.h>

#include <string>

#include "eq/common/CommonFileStream.h"
#include "tools/testsupport/ScopedDrive.h"
#include "tools/testsupport/TempFolder.h"

namespace {
class CommonFileStreamTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp{"eqcommon"};
    testsupport::ScopedDrive driveC{'C', temp.path()};
    CommonFileSpec Spec(const char* name) {
        return CommonFileSpec(CommonString((std::string("C:\\") + name).c_str()));
    }
};
}  // namespace

TEST_F(CommonFileStreamTest, OpenModesAndClose) {
    CommonFileStreamWrapper missing(Spec("missing"));
    EXPECT_EQ(missing.Open(1), CommonCode::FileOpenFailed);
    EXPECT_EQ(missing.Open(4), CommonCode::BadOpenMode);
    EXPECT_EQ(missing.Close(), CommonCode::FileNotOpen);

    temp.write("keep", "0123456789");
    CommonFileStreamWrapper keep(Spec("keep"));
    EXPECT_EQ(keep.Open(2), 0);  // open or create: nothing truncated
    EXPECT_EQ(keep.GetOpenMode(), 2);
    EXPECT_EQ(keep.Get()->GetSize(), 10);
    EXPECT_EQ(keep.Close(), 0);
    EXPECT_EQ(keep.Close(), CommonCode::FileNotOpen);
    EXPECT_EQ(keep.GetOpenMode(), 0);

    CommonFileStreamWrapper created(Spec("new"));
    EXPECT_EQ(created.Open(3), 0);
    EXPECT_TRUE(temp.exists("new"));
}

// A closed file cannot tell its position or size; operations that return codes report that
// with the file-call code instead of letting the thrown code escape.
TEST_F(CommonFileStreamTest, ClosedFileFailsWithCodes) {
    CommonFileStreamWrapper closed(Spec("keep"));
    uint32_t length = 0;
    int64_t body = -1;
    EXPECT_EQ(closed.Get()->FindChunk(CommonFourCC("VERS"), CommonFourCC("VERS"), &length, &body),
              CommonCode::FileCallFailed);
    EXPECT_EQ(body, 0);
    CommonMemStreamWrapper memory(1, 64);
    EXPECT_EQ(memory.Get()->CopyFrom(closed.Get(), 0, 0, -1), CommonCode::FileCallFailed);
}

TEST_F(CommonFileStreamTest, PositionsReadsAndWrites) {
    temp.write("f", "0123456789");
    CommonFileStreamWrapper f(Spec("f"));
    ASSERT_EQ(f.Open(3), 0);
    ICommonStream* s = f.Get();
    EXPECT_EQ(s->SetPosition(6), 0);
    char buffer[10];
    int32_t n = 10;
    EXPECT_EQ(s->Read(buffer, &n), 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(s->SetPosition(20), 0);  // beyond the end is allowed
    f.Write("x", 1);
    EXPECT_EQ(s->GetSize(), 21);
    EXPECT_EQ(s->SetSize(5), 0);
    f.Close();
    EXPECT_EQ(temp.read("f"), "01234");

    CommonFileStream* stream = nullptr;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CommonFileStream::CreateInstance(reinterpret_cast<IUnknown*>(&f), ICommonStream::kIID, &out),
              CommonCode::NoAggregation);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(CommonFileStream::CreateInstance(nullptr, ICommonFile::kIID, &out), 0);
    stream = dynamic_cast<CommonFileStream*>(static_cast<ICommonFile*>(out));
    ASSERT_NE(stream, nullptr);
    void* asStream = nullptr;
    EXPECT_EQ(stream->QueryInterface(ICommonStream::kIID, &asStream), 0);
    static_cast<ICommonStream*>(asStream)->Release();
    static_cast<ICommonFile*>(out)->Release();
}

TEST_F(CommonFileStreamTest, VersionRecordEndsTheFileAndChecksTheBytes) {
    temp.write("v", std::string(1000, 'a'));
    {
        CommonFileStreamWrapper f(Spec("v"));
        ASSERT_EQ(f.Open(3), 0);
        EXPECT_EQ(f.WriteVersion(7, true, 0), 0);
        EXPECT_EQ(f.Get()->GetSize(), 1152);
        EXPECT_EQ(f.WriteVersion(7, true, 0), 0);  // replaced in place
        EXPECT_EQ(f.Get()->GetSize(), 1152);
        int32_t version = 0;
        int32_t record[35] = {};
        EXPECT_EQ(f.ReadVersion(&version, true, record), 0);
        EXPECT_EQ(version, 7);
        EXPECT_EQ(static_cast<uint32_t>(record[2]), f.GetFileStream()->GetChecksum(1012));
        EXPECT_EQ(record[4], 32);
    }
    const std::string bytes = temp.read("v");
    EXPECT_EQ(bytes.substr(1000, 12), std::string("SREVSREV\0\0\0\x8c", 12));

    std::string changed = bytes;
    changed[17] = 'b';
    temp.write("v", changed);
    CommonFileStreamWrapper f(Spec("v"));
    ASSERT_EQ(f.Open(1), 0);
    int32_t version = 0;
    try {
        f.ReadVersion(&version, true, nullptr);
        FAIL();
    } catch (const CommonFailure& failure) {
        EXPECT_EQ(failure.code, CommonCode::BadVersionRecord);
    }
    EXPECT_EQ(f.ReadVersion(&version, false, nullptr), 0);  // without the check it reads

    temp.write("plain", "no record here");
    CommonFileStreamWrapper plain(Spec("plain"));
    ASSERT_EQ(plain.Open(1), 0);
    EXPECT_THROW(plain.ReadVersion(&version, true, nullptr), CommonFailure);
    EXPECT_EQ(plain.Get()->GetPosition(), 0);
}

TEST_F(CommonFileStreamTest, ChecksumOfShortFileIsTheStandardCrc) {
    temp.write("d", "123456789");
    CommonFileStreamWrapper f(Spec("d"));
    ASSERT_EQ(f.Open(1), 0);
    EXPECT_EQ(f.GetFileStream()->GetChecksum(9), 0xCBF43926u);
}
