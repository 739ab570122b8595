/*
 * Checks how settings are looked up in a fixed-length text block of "key=value," entries between
 * two tags, which is embedded in the plug-in's binary. Most tests search kProduct, a block built
 * at compile time from the entries below, through the functions that take a block and its length.
 * The last test instead searches the bytes of the built test library and the block linked into
 * this executable. A failed string lookup must leave a terminated, empty result, while a failed
 * number or code lookup leaves the caller's variable alone.
 */
#include "eq/gpf/GPFEmbeddedConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/testsupport/TempFolder.h"

using namespace GenericPluginFramework;

namespace {

// The equalizer's configuration, in its stored order.
constexpr char kProductEntries[] =
    "effectName=TrevkaEQ,productString=TREVKA WORKS TrevkaEQ,shortVendorString=TREVKA WORKS,1in1out=1,"
    "1in2out=1,2in1out=-1,2in2out=1,2in4out=-1,4in2out=-1,4in4out=-1,4in8out=-1,8in4out=-1,8in8out=-1,"
    "receiveVstEvents=1,receiveVstMidiEvents=-1,LiveWithoutToolbar=0,noRealTime=0,canMono=1,useMaxChannels=0,"
    "maxInputChannels=2,maxOutputChannels=2,useDefaultChannels=0,defaultInputChannels=2,"
    "defaultOutputChannels=2,uniqueID=Vdrz,";
constexpr detail::GPFEmbeddedBlockText<sizeof(kProductEntries)> kProduct{kProductEntries};
const size_t kLength = kGPFEmbeddedBlockLength;

// Turns a failed lookup into a marker text, so the table of cases can compare found and missing
// keys in the same way.
std::string Value(const char* key) {
    char out[132];
    return GPFGetEmbeddedStringIn(kProduct.text, kLength, key, out, sizeof(out)) ? out : "<missing>";
}

}  // namespace

TEST(GPFEmbeddedConfig, BlockHasTheFixedLayout) {
    // A 29-character opening tag, 1421 characters of body and a 30-character closing tag, which
    // therefore starts at 1450.
    EXPECT_EQ(kLength, 1480u);
    EXPECT_EQ(std::strlen(kProduct.text), 1480u);
    EXPECT_EQ(std::string(kProduct.text, 29), "<EmbeddedPluginConfiguration>");
    EXPECT_EQ(std::string(kProduct.text + 1450), "</EmbeddedPluginConfiguration>");
    // sizeof counts the terminating zero, so one is taken off to reach the first character after
    // the entries.
    EXPECT_EQ(kProduct.text[29 + sizeof(kProductEntries) - 1], ' ');  // blanks pad the body
}

TEST(GPFEmbeddedConfig, StringLookups) {
    struct Case {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"effectName", "TrevkaEQ"},
        {"productString", "TREVKA WORKS TrevkaEQ"},
        {"shortVendorString", "TREVKA WORKS"},
        {"2in1out", "-1"},
        {"uniqueID", "Vdrz"},
        {"defaultOutputChannels", "2"},
        {"Channels", "<missing>"},             // every occurrence ends a longer word
        {"receiveVstMidiEvent", "<missing>"},  // present only as part of "receiveVstMidiEvents"
        {"Vdrz", "<missing>"},                 // a value, not followed by '='
        {"unknown", "<missing>"},
        {"", "<missing>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.key), c.expected) << c.key;
}

TEST(GPFEmbeddedConfig, AMatchAtOffsetZeroEndsTheSearch) {
    const char block[] = "key=1,other=2,key=3,";
    char out[16];
    // The match at offset 0 counts as not found, and the search does not go on to the later
    // "key=3". In a full block the opening tag occupies offset 0, so no entry starts there.
    EXPECT_FALSE(GPFGetEmbeddedStringIn(block, sizeof(block) - 1, "key", out, sizeof(out)));
    EXPECT_TRUE(GPFGetEmbeddedStringIn(block, sizeof(block) - 1, "other", out, sizeof(out)));
    EXPECT_STREQ(out, "2");
}

TEST(GPFEmbeddedConfig, MissingTerminatorOrCapacityFailsWithATerminatedResult) {
    const char open[] = "<x>key=abc";  // the value runs to the end of the block
    // Filled beforehand, so the empty result proves that a failure clears the buffer instead of
    // leaving old text for a caller who ignores the answer.
    char out[16] = "garbage";
    EXPECT_FALSE(GPFGetEmbeddedStringIn(open, sizeof(open) - 1, "key", out, sizeof(out)));
    EXPECT_STREQ(out, "");
    // The value has eight characters and needs nine bytes. It is not cut to fit: the lookup fails
    // with an empty text.
    char small[4];
    EXPECT_FALSE(GPFGetEmbeddedStringIn(kProduct.text, kLength, "effectName", small, sizeof(small)));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(GPFGetEmbeddedStringIn(kProduct.text, kLength, nullptr, out, sizeof(out)));
    EXPECT_FALSE(GPFGetEmbeddedStringIn(kProduct.text, kLength, "effectName", nullptr, 16));
}

TEST(GPFEmbeddedConfig, FourCharacterCodesAndIntegers) {
    int32_t code = 7;
    ASSERT_TRUE(GPFGetEmbeddedFourCharCodeIn(kProduct.text, kLength, "uniqueID", &code));
    EXPECT_EQ(code, 0x5664727A);  // 'V' in the high byte
    // The value of effectName is longer than four characters, so it is no code, and the 7 must
    // survive the failed call.
    code = 7;
    EXPECT_FALSE(GPFGetEmbeddedFourCharCodeIn(kProduct.text, kLength, "effectName", &code));
    EXPECT_EQ(code, 7);

    int32_t number = 5;
    ASSERT_TRUE(GPFGetEmbeddedLongIn(kProduct.text, kLength, "2in1out", &number));
    EXPECT_EQ(number, -1);
    // A key that exists but holds text succeeds with 0. Only a missing key fails, which is how a
    // caller tells the two apart, and the 5 set below then stays.
    ASSERT_TRUE(GPFGetEmbeddedLongIn(kProduct.text, kLength, "effectName", &number));
    EXPECT_EQ(number, 0);  // a value without a number reads as 0
    number = 5;
    EXPECT_FALSE(GPFGetEmbeddedLongIn(kProduct.text, kLength, "receiveVstMidiEvent", &number));
    EXPECT_EQ(number, 5);
}

TEST(GPFEmbeddedConfig, TheTestPluginsBlockLiesInItsLibrary) {
    // The block is searchable in the built library's bytes, whole and with its tags.
    const std::string library = testsupport::readFile(GPF_TEST_PLUGIN_PATH);
    ASSERT_FALSE(library.empty());
    // The first entry is part of the search text, so a tag standing alone elsewhere in the library
    // is not mistaken for the block.
    const size_t at = library.find("<EmbeddedPluginConfiguration>effectName=GPFTest,");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(library.compare(at + 1450, 30, "</EmbeddedPluginConfiguration>"), 0);
    // The block is followed directly by its terminating zero, so it can also be used as an
    // ordinary string.
    EXPECT_EQ(library[at + 1480], '\0');
    // And the lookups of this executable read the same block.
    char name[32];
    ASSERT_TRUE(GPFGetEmbeddedString("effectName", name, sizeof(name)));
    EXPECT_STREQ(name, "GPFTest");
}
