/*
 * Pins down the memory stream, its wrapper and the text and chunk formats written through them.
 * Reads and writes share one position, so most tests write first and then set the position back
 * before reading. The stream itself answers with result codes and passes the byte count in and out
 * through a pointer, while the wrapper's Read and ReadString throw CommonFailure. Expected
 * contents are compared as raw bytes, which fixes byte order as well as values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eq/common/CommonStream.h"
#include "eq/common/CommonString.h"

namespace {
// Takes the length from GetSize rather than GetBufferSize, so spare capacity stays out, and passes
// it explicitly so that zero bytes don't end the string early.
std::string Bytes(const CommonMemStreamWrapper& w) {
    return std::string(reinterpret_cast<const char*>(w.GetBuffer()), static_cast<size_t>(w.Get()->GetSize()));
}
}  // namespace

TEST(CommonStreamTest, SeekAndPositionClamp) {
    CommonMemStreamWrapper w(1, 16);
    w.Write("0123456789", 10);
    ICommonStream* s = w.Get();
    // An offset from the end counts backwards: 10 - 2 = 8.
    EXPECT_EQ(s->Seek(2, kCommonSeekEnd), 0);
    EXPECT_EQ(s->GetPosition(), 8);
    // A target outside the content is reported, but the position still moves to the nearest limit,
    // here 0 and further down 10.
    EXPECT_EQ(s->Seek(-1, kCommonSeekStart), CommonCode::OutOfRange);
    EXPECT_EQ(s->GetPosition(), 0);
    s->SetPosition(3);
    // An origin of 7 is ignored: the call succeeds and the position stays at 3.
    EXPECT_EQ(s->Seek(5, 7), 0);
    EXPECT_EQ(s->GetPosition(), 3);
    EXPECT_EQ(s->SetPosition(11), CommonCode::OutOfRange);
    EXPECT_EQ(s->GetPosition(), 10);
}

TEST(CommonStreamTest, GrowthInWholeSteps) {
    CommonMemStreamWrapper w(1, 0x4000);
    w.Write("x", 1);
    EXPECT_EQ(w.GetBufferSize(), 16384);
    // 1 + 16383 = 16384 bytes fill the first step exactly. The buffer grows only when a write ends
    // beyond it, so the next single byte brings the second step.
    std::vector<char> fill(16383, 'y');
    w.Write(fill.data(), static_cast<int32_t>(fill.size()));
    EXPECT_EQ(w.GetBufferSize(), 16384);  // exactly full
    w.Write("z", 1);
    EXPECT_EQ(w.GetBufferSize(), 32768);
    EXPECT_EQ(w.Get()->GetSize(), 16385);
    std::vector<char> more(32768 - 16385, 'w');
    w.Write(more.data(), static_cast<int32_t>(more.size()));
    EXPECT_EQ(w.GetBufferSize(), 32768);
    CommonMemStreamWrapper onBoundary(1, 0x4000);
    std::vector<char> step(0x4000, 's');
    // The 16384 bytes above fitted a buffer that was already there. This write starts without one,
    // and growing gives 16384 / 16384 + 1 = 2 steps, or 32768 bytes.
    onBoundary.Write(step.data(), 0x4000);  // an end on a step boundary still gets one more step
    EXPECT_EQ(onBoundary.GetBufferSize(), 32768);
}

TEST(CommonStreamTest, FixedStreamRefusesUntilSized) {
    ICommonStream* s = nullptr;
    // A stream made this way has no room and doesn't grow on writing; only SetSize gives it space.
    ASSERT_EQ(CommonMemStream::CreateInstance(nullptr, ICommonStream::kIID, reinterpret_cast<void**>(&s)), 0);
    int32_t n = 4;
    EXPECT_EQ(s->Write("abcd", &n), CommonCode::StreamFull);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s->SetSize(100), 0);
    EXPECT_EQ(s->GetSize(), 100);
    // Filled with ones so that the zeros compared below must have come from the stream.
    std::vector<char> back(100, 1);
    n = 100;
    EXPECT_EQ(s->Read(back.data(), &n), 0);
    EXPECT_EQ(back, std::vector<char>(100, 0));
    // Two bytes remain before the end at 100, so the write of four stores two, reports that count
    // and still returns StreamFull.
    s->SetPosition(98);
    n = 4;
    EXPECT_EQ(s->Write("abcd", &n), CommonCode::StreamFull);
    EXPECT_EQ(n, 2);
    s->Release();
    void* out = nullptr;
    // Creation refuses the IUnknown id, although a finished stream answers QueryInterface for it.
    EXPECT_EQ(CommonMemStream::CreateInstance(nullptr, IUnknown::kIID, &out), CommonCode::NoInterface);
}

TEST(CommonStreamTest, SetSizeKeepsContentsAndClampsPosition) {
    CommonMemStreamWrapper w(1, 8);
    w.Write("abcdefghij", 10);
    ICommonStream* s = w.Get();
    EXPECT_EQ(s->SetSize(4), CommonCode::OutOfRange);  // the position moved to the new end
    EXPECT_EQ(s->GetPosition(), 4);
    EXPECT_EQ(Bytes(w), "abcd");
    // Growing back to 6 has to show zeros at offsets 4 and 5, not the old 'e' and 'f' that were
    // cut off.
    EXPECT_EQ(s->SetSize(6), 0);
    EXPECT_EQ(Bytes(w), std::string("abcd\0\0", 6));
    EXPECT_EQ(s->SetSize(0), CommonCode::OutOfRange);
    EXPECT_EQ(s->GetPosition(), 0);
    // The buffer was fitted to the exact size of 6, not rounded up to the step of 8.
    EXPECT_EQ(w.GetBufferSize(), 6);  // size 0 keeps the buffer
    // A negative size is reported as out of range and also leaves the stream without a buffer,
    // unlike size 0.
    EXPECT_EQ(s->SetSize(-1), CommonCode::OutOfRange);
    EXPECT_EQ(w.GetBuffer(), nullptr);
}

TEST(CommonStreamTest, ReadsBeyondTheEndReturnWhatIsThere) {
    CommonMemStreamWrapper w(1, 8);
    w.Write("abcdef", 6);
    w.Get()->SetPosition(4);
    char buffer[10];
    int32_t n = 10;
    // Only 6 - 4 = 2 bytes are left; they are delivered and counted even though the result is
    // EndOfStream.
    EXPECT_EQ(w.Get()->Read(buffer, &n), CommonCode::EndOfStream);
    EXPECT_EQ(n, 2);
    try {
        w.Read(buffer, 1);
        FAIL();
    } catch (const CommonFailure& f) {
        EXPECT_EQ(f.code, CommonCode::EndOfStream);
    }
}

TEST(CommonStreamTest, ChunkHeaderBytesAndLengthSetter) {
    CommonMemStreamWrapper w(1, 64);
    ICommonStream* s = w.Get();
    EXPECT_EQ(s->WriteChunkHeader(CommonFourCC("GPFC"), CommonFourCC("ABnk"), 0x0102, nullptr), 0);
    // The two ids stand in reading order and the length 0x0102 follows with its high byte first.
    // The explicit 12 keeps the zero bytes in the comparison.
    EXPECT_EQ(Bytes(w), std::string("GPFCABnk\0\0\x01\x02", 12));
    // 'G' (0x47) is the lowest byte, so a little-endian store of the number puts the letters in
    // order.
    EXPECT_EQ(CommonFourCC("GPFC"), 0x43465047u);

    CommonMemStreamWrapper c(1, 64);
    // Three leading bytes move the chunk off offset 0: its header covers 3 to 14 and its body
    // starts at 15.
    c.Write("xyz", 3);
    {
        // Made before the header is written, while the position is still 3. SetLength later fills
        // in 20 - 15 = 5, and the position is back at 20 afterwards.
        CommonChunkLengthSetter setter(c.Get());
        int32_t written = 0;
        c.Get()->WriteChunkHeader(CommonFourCC("KREG"), CommonFourCC("0100"), 0, &written);
        EXPECT_EQ(written, 12);
        c.Write("hello", 5);
        EXPECT_EQ(setter.SetLength(), 0);
    }
    EXPECT_EQ(c.Get()->GetPosition(), 20);
    // FindChunk searches forward from the current position, so it has to start before the header.
    // On success it leaves the position at the body.
    c.Get()->SetPosition(0);
    uint32_t length = 0;
    int64_t body = -1;
    EXPECT_EQ(c.Get()->FindChunk(CommonFourCC("KREG"), CommonFourCC("0100"), &length, &body), 0);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(body, 15);
    EXPECT_EQ(c.Get()->GetPosition(), 15);
}

TEST(CommonStreamTest, FindChunkMissesAndShortTails) {
    CommonMemStreamWrapper w(1, 64);
    w.Write("abcGPFC", 7);  // id at offset 3, then nothing: short read of the type
    w.Get()->SetPosition(1);
    uint32_t length = 77;
    // A miss sets the body offset to 0, leaves the length at 77 and puts the position back where
    // the search began.
    int64_t body = -1;
    EXPECT_EQ(w.Get()->FindChunk(CommonFourCC("GPFC"), CommonFourCC("ABnk"), &length, &body),
              CommonCode::ChunkNotFound);
    EXPECT_EQ(w.Get()->GetPosition(), 1);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(body, 0);

    // A header whose length field is cut short is not a chunk.
    CommonMemStreamWrapper cut(1, 64);
    // Eight id bytes and only two of the four length bytes.
    cut.Write("GPFCABnk\0\0", 10);
    cut.Get()->SetPosition(0);
    EXPECT_EQ(cut.Get()->FindChunk(CommonFourCC("GPFC"), CommonFourCC("ABnk"), &length, nullptr),
              CommonCode::ChunkNotFound);

    CommonMemStreamWrapper offset(1, 64);
    offset.Write("abc", 3);
    // The header promises 9 bytes and none follow, yet the chunk is found: the search doesn't
    // compare the length with what is there.
    offset.Get()->WriteChunkHeader(CommonFourCC("GPFC"), CommonFourCC("ABnk"), 9, nullptr);
    offset.Get()->SetPosition(0);
    EXPECT_EQ(offset.Get()->FindChunk(CommonFourCC("GPFC"), CommonFourCC("ABnk"), &length, &body), 0);
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(body, 15);
}

TEST(CommonStreamTest, StringsAndLines) {
    CommonMemStreamWrapper w(1, 64);
    w.WriteString("abcdefghij");
    w.WriteString("abcdefghij");
    w.Get()->SetPosition(0);
    char small[4];
    // The text doesn't fit, so the result is 0 and the buffer gets three characters and a
    // terminator. The rest is skipped, which lets the next read start at the second string.
    EXPECT_EQ(w.ReadString(small, 4), 0);
    EXPECT_STREQ(small, "abc");
    char large[11];
    // The result counts the stream bytes used: a length of 4 bytes plus 10 characters.
    EXPECT_EQ(w.ReadString(large, 11), 14);
    EXPECT_STREQ(large, "abcdefghij");

    CommonMemStreamWrapper lines(1, 64);
    lines.Write("ab\r\n\r\ncd", 8);
    lines.Get()->SetPosition(0);
    char line[16];
    // Two characters and four line-break bytes are consumed, so the empty line between them is
    // swallowed and never returned.
    EXPECT_EQ(lines.ReadLine(line, 15), 6);
    EXPECT_STREQ(line, "ab");
    EXPECT_EQ(lines.ReadLine(line, 15), 2);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(lines.ReadLine(line, 15), 0);
    EXPECT_STREQ(line, "");

    CommonMemStreamWrapper out(1, 64);
    EXPECT_EQ(out.WriteLine("%d", 7), 3);
    EXPECT_EQ(Bytes(out), "7\r\n");
    const std::string longText(1500, 'q');
    CommonMemStreamWrapper cut(1, 64);
    // A line of 1500 characters is cut, and the result is the 1023 bytes that were written.
    EXPECT_EQ(cut.WriteLine("%s", longText.c_str()), 1023);
}

TEST(CommonStreamTest, CorruptStringLengthIsRefused) {
    CommonMemStreamWrapper w(1, 64);
    // Two bare length fields with no text behind them, one negative and one close to the largest
    // int32_t. Neither may be used as a copy size.
    w << int32_t{-5};
    w << int32_t{0x7FFFFFF0};
    w.Get()->SetPosition(0);
    char buffer[8];
    EXPECT_THROW(w.ReadString(buffer, 8), CommonFailure);
    EXPECT_THROW(w.ReadString(buffer, 8), CommonFailure);
}

TEST(CommonStreamTest, CopyFromInBlocks) {
    CommonMemStreamWrapper source(1, 1024);
    std::vector<uint8_t> data(40000);
    // Neighbouring bytes differ by 7 modulo 256, so a copy shifted by a few bytes can't compare
    // equal.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    source.Write(data.data(), static_cast<int32_t>(data.size()));
    source.Get()->SetPosition(123);
    CommonMemStreamWrapper target(1, 1024);
    // Copying starts at offset 100 whatever the source's position, and -1 means up to the end:
    // 40000 - 100 = 39900. The source gets its position of 123 back.
    EXPECT_EQ(target.Get()->CopyFrom(source.Get(), 100, 0, -1), 0);
    EXPECT_EQ(target.Get()->GetSize(), 39900);
    EXPECT_EQ(std::memcmp(target.GetBuffer(), data.data() + 100, 39900), 0);
    EXPECT_EQ(source.Get()->GetPosition(), 123);
    EXPECT_EQ(target.Get()->GetPosition(), 39900);
}

TEST(CommonStreamTest, CommonStringStreamForm) {
    CommonMemStreamWrapper w(1, 64);
    CommonString("hey").WriteToStream(w.Get());
    // The length 3 is stored low byte first, unlike the length in a chunk header, and no
    // terminator follows the text.
    EXPECT_EQ(Bytes(w), std::string("\1\0\0\0\3\0\0\0hey", 11));
    w.Get()->SetPosition(0);
    CommonString back;
    back.ReadFromStream(w.Get());
    EXPECT_STREQ(back.GetText(), "hey");
}

TEST(CommonStreamTest, CopiedMemStreamIsIndependent) {
    CommonMemStream* a = nullptr;
    ASSERT_EQ(CommonCreateMemStream(&a, 1, 64), 0);
    int32_t n = 3;
    a->Write("abc", &n);
    auto* b = new CommonMemStream(*a);
    // The copy is a new object with a count of its own, so it needs its own first reference.
    b->AddRef();
    EXPECT_EQ(b->GetSize(), 3);
    // The copy's buffer fits the 3 bytes of content; the source's step of 64 doesn't carry over to
    // it.
    EXPECT_EQ(b->GetBufferSize(), 3);
    EXPECT_EQ(b->GetPosition(), 3);
    EXPECT_EQ(std::memcmp(b->GetBuffer(), "abc", 3), 0);
    EXPECT_NE(b->GetBuffer(), a->GetBuffer());
    a->Release();
    b->Release();
}
