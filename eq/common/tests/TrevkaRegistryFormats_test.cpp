#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "StoreFixture.h"
#include "eq/common/REGKeys.h"

namespace {
std::string Bytes(CommonMemStreamWrapper& w) {
    return std::string(reinterpret_cast<const char*>(w.GetBuffer()), static_cast<size_t>(w.Get()->GetSize()));
}

void Put(CommonMemStreamWrapper& w, const std::string& text) {
    w.Get()->SetSize(0);
    w.Write(text.data(), static_cast<int32_t>(text.size()));
    w.Get()->SetPosition(0);
}

const std::string kBanner =
    "////////////////////////////////////////////////////////////////////////////////\r\n"
    "//              This is an automatically created preference file.             //\r\n"
    "//                                DO NOT EDIT!                                //\r\n"
    "////////////////////////////////////////////////////////////////////////////////\r\n"
    "TREVKAREGBASE \"01.00\"\r\n";

class Formats : public StoreFixture {
protected:
    std::string ValueText(uint32_t type, const void* data, int32_t size) {
        access->Init();
        REGKeyHandle* key = Create(nullptr, "k", type);
        EXPECT_EQ(store->SetValue(key, data, size), 0);
        CommonMemStreamWrapper w(1, 1024);
        EXPECT_EQ(access->WriteText(w.Get()), 0);
        const std::string text = Bytes(w);
        const size_t at = text.find("VALUE \"");
        return text.substr(at + 7, text.find('"', at + 7) - at - 7);
    }
    CommonResult ReadText(const std::string& text) {
        CommonMemStreamWrapper w(1, 1024);
        Put(w, text);
        return access->ReadText(w.Get());
    }
};
}  // namespace

TEST_F(Formats, TextFileExactLines) {
    CommonMemStreamWrapper w(1, 1024);
    w.Write(
        "stale bytes that are longer than the whole text written next .........................."
        "........................................................................................"
        "........................................................................................"
        "........................................................................................"
        "........................................................................................",
        436);
    w.Get()->SetPosition(0);
    EXPECT_EQ(access->WriteText(w.Get()), 0);
    EXPECT_EQ(Bytes(w), kBanner);  // the stream ends where the text does

    REGKeyHandle* synths = Create(nullptr, "Synths", REGType::Folder);
    REGKeyHandle* level = Create(synths, "Level", REGType::Float);
    const float half = 0.5f;
    store->SetValue(level, &half, 4);
    w.Get()->SetPosition(0);
    EXPECT_EQ(access->WriteText(w.Get()), 0);
    EXPECT_EQ(Bytes(w),
              kBanner +
                  "TYPE \"KDef\"\r\n{\r\n  NAME \"Synths\"\r\n  VALUE \"\"\r\n"
                  "  TYPE \"KFlt\"\r\n  {\r\n    NAME \"Level\"\r\n    VALUE \"0.500000\"\r\n  }\r\n}\r\n");
    EXPECT_EQ(ReadText(Bytes(w)), 0);
    REGKeyHandle* back = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "Synths/Level", REGType::Float, &back), 0);
    float value = 0;
    store->GetValue(back, &value, 4);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(Formats, ValueTextForms) {
    const int32_t five = 5;
    EXPECT_EQ(ValueText(REGType::Bool, &five, 4), "true");
    const uint8_t c8 = 0xC8, low = 0x7f;
    EXPECT_EQ(ValueText(REGType::Byte, &c8, 1), "ffffffc8");
    EXPECT_EQ(ValueText(REGType::Byte, &low, 1), "7f");
    const int32_t minus = -12;
    EXPECT_EQ(ValueText(REGType::Long, &minus, 4), "-12");
    const int32_t hex = 0xBEEF;
    EXPECT_EQ(ValueText(REGType::Int32, &hex, 4), "0000beef");
    const uint8_t chunk[3] = {1, 0xAB, 0};
    EXPECT_EQ(ValueText(REGType::Chunk, chunk, 3), "03 01 ab 00 ");
    const CommonGUID id{0x4FCA69D1, 0xD3D5, 0x11D3, {0x82, 0xDD, 0x00, 0x60, 0x08, 0x7A, 0xE4, 0xFE}};
    EXPECT_EQ(ValueText(REGType::ClassID, &id, 16), "4FCA69D1-D3D5-11D3-82DD-0060087AE4FE");
}

TEST_F(Formats, ChunkTextLimits) {
    REGChunkKey chunk;
    std::string bytes(339, 'x');
    chunk.SetData(bytes.data(), 339);
    char text[kREGTextCapacity];
    EXPECT_EQ(chunk.ToText(text, sizeof text), 0);
    EXPECT_EQ(std::strlen(text), 1021u);
    bytes.push_back('y');
    chunk.SetData(bytes.data(), 340);
    EXPECT_EQ(chunk.ToText(text, sizeof text), CommonCode::RegTooLong);

    // A value line the line writer would cut is refused rather than written unreadable.
    REGKeyHandle* key = Create(nullptr, "c", REGType::Chunk);
    store->SetValue(key, bytes.data(), 339);
    CommonMemStreamWrapper w(1, 4096);
    EXPECT_EQ(access->WriteText(w.Get()), CommonCode::RegTooLong);
    store->SetValue(key, bytes.data(), 335);
    w.Get()->SetPosition(0);
    ASSERT_EQ(access->WriteText(w.Get()), 0);
    w.Get()->SetPosition(0);
    ASSERT_EQ(access->ReadText(w.Get()), 0);
    ASSERT_EQ(store->OpenKey(nullptr, "c", REGType::Chunk, &key), 0);
    int32_t size = 0;
    store->GetValueSize(key, &size);
    EXPECT_EQ(size, 335);
}

TEST_F(Formats, LineBreaksInValuesAreRefused) {
    store->SetValue(Create(nullptr, "s", REGType::String), "a\r\nTYPE \"KLng\"", 14);
    CommonMemStreamWrapper w(1, 1024);
    EXPECT_EQ(access->WriteText(w.Get()), CommonCode::RegTooLong);
}

TEST_F(Formats, FloatTextIgnoresTheHostLocale) {
    const char* german = setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const float value = 2.25f;
    EXPECT_EQ(ValueText(REGType::Float, &value, 4), "2.250000");
    REGFloatKey key;
    EXPECT_EQ(key.FromText("1.5"), 0);
    float back = 0;
    const void* data = nullptr;
    key.GetData(&data, nullptr);
    std::memcpy(&back, data, 4);
    EXPECT_EQ(back, 1.5f);
    EXPECT_EQ(key.FromText("  "), 0);
    EXPECT_EQ(key.FromText("x"), CommonCode::RegBadFormat);
    if (german != nullptr) setlocale(LC_NUMERIC, "C");
}

TEST_F(Formats, TextReaderTable) {
    const std::string body = "TYPE \"KStr\"\n{\nNAME \"n\"\nVALUE \"v\"\n}\n";
    struct Case {
        std::string text;
        CommonResult result;
    };
    const Case cases[] = {
        {kBanner, 0},
        {"TREVKAREGBASE \"01x00\"\n" + body, 0},
        {"TREVKAREGBASE \"01.01\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"1.00\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE 01.00\n", CommonCode::Fail},
        {"", CommonCode::RegBadFormat},
        {"// comment\n\n\t  TREVKAREGBASE \"01.00\"\r\n\n\t" + body, 0},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KStr\"\n{\nNAME \"n\"\nVALUE \"v\"\n", 0},  // no closing brace
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KZzz\"\n{\n", CommonCode::RegNotCreated},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KSt\"\n{\n", CommonCode::RegNotCreated},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KStr\"\nNAME \"n\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KStr\"\n{\nNAME n\n", CommonCode::Fail},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KStr\"\n{\nNAME \"\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KLng\"\n{\nNAME \"n\"\nVALUE \"x1\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KBoo\"\n{\nNAME \"n\"\nVALUE \"True\"\n", CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"CLID\"\n{\nNAME \"n\"\nVALUE \"4FCA69D1-D3D5\"\n",
         CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\nTYPE \"KCnk\"\n{\nNAME \"n\"\nVALUE \"05 01 02\"\n",
         CommonCode::RegBadFormat},
        {"TREVKAREGBASE \"01.00\"\n" + std::string(2000, 'x') + "\n", CommonCode::RegBadFormat},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadText(c.text), c.result) << c.text.substr(0, 60);
}

TEST_F(Formats, TextReadKeepsWhatCameBeforeAFailure) {
    EXPECT_EQ(ReadText("TREVKAREGBASE \"01.00\"\nTYPE \"KStr\"\n{\nNAME \"s\"\nVALUE \"a\"quote\"\n}\n"
                       "TYPE \"KStr\"\n{\nNAME \"s\"\nVALUE \"b\"\n}\n"
                       "TYPE \"KLng\"\n{\nNAME \"bad\"\nVALUE \"zz\"\n}\n"),
              CommonCode::RegBadFormat);
    int32_t count = 0;
    store->GetChildCount(nullptr, &count);
    EXPECT_EQ(count, 3);  // two siblings of the same name, and the key whose value failed
    REGKeyHandle* s = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "s", REGType::String, &s), 0);
    char text[2] = {};
    EXPECT_EQ(store->GetValue(s, text, 1), 0);
    EXPECT_EQ(text[0], 'a');  // cut at the quote, and the first of the two
}

TEST_F(Formats, BinaryEmptyStoreIs40Bytes) {
    CommonMemStreamWrapper w(1, 1024);
    EXPECT_EQ(access->WriteBinary(w.Get()), 0);
    EXPECT_EQ(Bytes(w), std::string("KREG0100\0\0\0\x1c\0\0\0\0\0\0\0\x14TREVKAREGISTRY_ROOT\0", 40));
}

TEST_F(Formats, BinaryValuesAndRoundTrip) {
    REGKeyHandle* folder = Create(nullptr, "Folder", REGType::Folder);
    const int32_t five = 5, one = 1;
    store->SetValue(Create(folder, "bool", REGType::Bool), &five, 4);
    store->SetValue(Create(folder, "long", REGType::Long), &one, 4);
    const uint8_t byte = 0xC8;
    store->SetValue(Create(nullptr, "byte", REGType::Byte), &byte, 1);
    store->SetValue(Create(nullptr, "str", REGType::String), "hello", 5);
    const CommonGUID id{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    store->SetValue(Create(nullptr, "id", REGType::ClassID), &id, 16);
    store->DeleteKey(Create(nullptr, "gone", REGType::Long));

    CommonMemStreamWrapper w(1, 1024);
    ASSERT_EQ(access->WriteBinary(w.Get()), 0);
    const std::string bytes = Bytes(w);
    EXPECT_NE(bytes.find(std::string("yeKHKBoo", 8)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("bool\0\x01\0\0\0", 9)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("long\0\0\0\0\x01", 9)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("byte\0\xc8", 6)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)), std::string::npos);
    EXPECT_EQ(bytes.find("gone"), std::string::npos);

    w.Get()->SetPosition(0);
    ASSERT_EQ(access->ReadBinary(w.Get()), 0);
    int32_t value = 0;
    CommonMemStreamWrapper again(1, 1024);
    access->WriteBinary(again.Get());
    EXPECT_EQ(Bytes(again), bytes);
    REGKeyHandle* b = nullptr;
    ASSERT_EQ(store->OpenKey(nullptr, "Folder/bool", REGType::Bool, &b), 0);
    store->GetValue(b, &value, 4);
    EXPECT_EQ(value, 1);  // a boolean travels as 0 or 1
}

TEST_F(Formats, BinaryReaderRefusesDamage) {
    CommonMemStreamWrapper w(1, 1024);
    Create(nullptr, "x", REGType::String);
    access->WriteBinary(w.Get());
    const std::string good = Bytes(w);
    auto read = [&](const std::string& bytes) {
        Put(w, bytes);
        return access->ReadBinary(w.Get());
    };
    EXPECT_EQ(read("KREG0101" + good.substr(8)), CommonCode::RegBadFormat);
    std::string badChild = good;
    badChild.replace(badChild.find("yeKH"), 4, "yeKX");
    EXPECT_EQ(read(badChild), CommonCode::RegBadFormat);
    EXPECT_EQ(read(good.substr(0, good.size() - 2)), CommonCode::EndOfStream);
    std::string hugeName = good;
    hugeName.replace(16, 4, std::string("\x7f\xff\xff\xff", 4));
    EXPECT_EQ(read(hugeName), CommonCode::EndOfStream);
    std::string hugeCount = good;
    hugeCount.replace(12, 4, std::string("\xff\xff\xff\xff", 4));
    EXPECT_EQ(read(hugeCount), CommonCode::EndOfStream);
    EXPECT_EQ(read(good), 0);
}

// The number texts read as scanf's "%d" and "%x" read them, and a number too large for 32 bits
// keeps its low bits instead of being undefined.
TEST(NumberKeyText, ScanLikeTheCRuntimeWithDefinedOverflow) {
    struct Case {
        const char* text;
        CommonResult result;
        uint32_t value;  // what the key holds afterwards (it starts at 0x5A5A5A5A)
    };
    const uint32_t kStart = 0x5A5A5A5A;
    auto run = [&](REGKeyBase& key, const Case& c, int32_t size) {
        SCOPED_TRACE(c.text);
        key.SetData(&kStart, size);
        EXPECT_EQ(key.FromText(c.text), c.result);
        const void* data = nullptr;
        key.GetData(&data, nullptr);
        uint32_t value = 0;
        std::memcpy(&value, data, static_cast<size_t>(size));
        EXPECT_EQ(value, c.value);
    };
    const Case longs[] = {
        {"-17", 0, 0xffffffefu},
        {"  42 dB", 0, 42},
        {" \t", 0, kStart},
        {"x1", CommonCode::RegBadFormat, kStart},
        {"2147483648", 0, 0x80000000u},
        {"99999999999999999999", 0, 0x630fffffu},
    };
    for (const Case& c : longs) {
        REGLongKey key;
        run(key, c, 4);
    }
    const Case words[] = {
        {"0000002a", 0, 0x2a}, {"0XFFFFFFFF", 0, 0xffffffffu},           {"-1", 0, 0xffffffffu},
        {"", 0, kStart},       {"zz", CommonCode::RegBadFormat, kStart}, {"123456789abcdef", 0, 0x89abcdefu},
    };
    for (const Case& c : words) {
        REGInt32Key key;
        run(key, c, 4);
    }
    const Case bytes[] = {
        {"ffffff80", 0, 0x80},
        {"1ff", 0, 0xff},
        {"10000000001", 0, 0x01},
        {"  ", 0, 0},
        {"g", CommonCode::RegBadFormat, 0x5A},
    };
    for (const Case& c : bytes) {
        REGByteKey key;
        run(key, c, 1);
    }
}

TEST(NumberKeyText, ClassIdAndChunkTextsReadHexPieces) {
    REGClassIDKey id;
    EXPECT_EQ(id.FromText("4FCA69D1-D3D5-11D3-82DD-0060087AE4FE"), 0);
    const void* data = nullptr;
    id.GetData(&data, nullptr);
    CommonGUID guid{};
    std::memcpy(&guid, data, sizeof guid);
    EXPECT_EQ(guid.Data1, 0x4FCA69D1u);
    EXPECT_EQ(guid.Data2, 0xD3D5);
    EXPECT_EQ(guid.Data4[7], 0xFE);
    EXPECT_EQ(id.FromText("4FCA69D1-D3D5-11D3-82DD-0060087AE4zz"), CommonCode::RegBadFormat);

    REGChunkKey chunk;
    EXPECT_EQ(chunk.FromText("3 41 1ff\t-1 tail"), 0);  // a byte is the low 8 bits of its number
    int32_t size = 0;
    chunk.GetData(&data, &size);
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(size)), "A\xff\xff");
    EXPECT_EQ(chunk.FromText(" 1 41"), CommonCode::RegBadFormat);  // the count starts the text
    EXPECT_EQ(chunk.FromText("2 41 q"), CommonCode::RegBadFormat);
    chunk.GetData(&data, &size);
    EXPECT_EQ(size, 0);
}
