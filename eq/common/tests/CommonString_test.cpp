/*
 * Fixes the results of the string's editing, search and formatting calls, above all at their
 * limits. Edits return the position they worked at, or -1, and the text is checked alongside
 * because -1 doesn't prove that it stayed the same. Several tests reuse one string, so each
 * assignment resets it for the steps that follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "eq/common/CommonString.h"

TEST(CommonStringTest, NullAndEmpty) {
    CommonString s;
    EXPECT_STREQ(s.GetText(), "");
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.IsNull(), 1);
    s = "";
    EXPECT_EQ(s.IsNull(), 0);
    CommonString fromNull(static_cast<const char*>(nullptr));
    // Building from a null pointer gives an empty text with a buffer, unlike default construction,
    // which stays null.
    EXPECT_EQ(fromNull.IsNull(), 0);
    EXPECT_EQ(fromNull.GetBufferSize(), 8u);
}

TEST(CommonStringTest, BufferSizes) {
    // The size is ((length + 1) / 8 + 1) * 8, so a text whose terminator completes a block of 8
    // gets another block: 6 gives 8, but 7 gives 16.
    EXPECT_EQ(CommonString("123456").GetBufferSize(), 8u);
    EXPECT_EQ(CommonString("1234567").GetBufferSize(), 16u);
    EXPECT_EQ(CommonString::BufferSizeFor(14), 16u);
    EXPECT_EQ(CommonString::BufferSizeFor(15), 24u);
}

TEST(CommonStringTest, SetMidTable) {
    struct Case {
        int start, count;
        const char* text;
        int result;
    };
    // A count past the end is clipped, and a start equal to the length gives an empty text. A
    // start outside the text or a count of 0 returns -1 and takes the whole source, so "old" is
    // replaced in each case.
    const Case cases[] = {
        {1, 5, "bc", 2}, {3, 1, "", 0}, {4, 1, "abc", -1}, {0, 0, "abc", -1}, {-1, 2, "abc", -1}};
    for (const Case& c : cases) {
        CommonString s("old");
        EXPECT_EQ(s.SetMid(CommonString("abc"), c.start, c.count), c.result) << c.start << "," << c.count;
        EXPECT_STREQ(s.GetText(), c.text);
    }
    CommonString self("abcdef");
    EXPECT_EQ(self.SetMid(self, 2, 2), 2);  // its own text as the source
    EXPECT_STREQ(self.GetText(), "cd");
}

TEST(CommonStringTest, IndexingAndSearch) {
    CommonString s("a\\b\\c");
    EXPECT_STREQ(s.GetTextAt(-1), "");
    // The text has 5 characters: index 5 is its terminator and 6 lies outside, which yields an
    // empty text.
    EXPECT_STREQ(s.GetTextAt(6), "");
    EXPECT_EQ(*s.GetTextAt(5), 0);
    EXPECT_STREQ(s.GetTextFrom(2), "b\\c");
    // An index outside the text returns all of it here, where GetTextAt returns an empty one.
    EXPECT_STREQ(s.GetTextFrom(9), "a\\b\\c");
    // True searches from the end and false from the start; both results count from the start.
    EXPECT_EQ(s.FindChar('\\', true), 3);
    EXPECT_EQ(s.FindChar('\\', false), 1);
    EXPECT_EQ(CommonString("abc").FindChar('\\', true), -1);
    EXPECT_EQ(s.Find(CommonString("b")), 2);
    EXPECT_EQ(CommonString("abc").Compare(CommonString("abd")), -1);
    EXPECT_EQ(CommonString("\xff").Compare(CommonString("a")), 1);  // unsigned bytes
}

TEST(CommonStringTest, EditOperations) {
    CommonString s("abcdef");
    // The count is clipped to what follows index 1, and the result is the index of the removal.
    EXPECT_EQ(s.Remove(1, 100), 1);
    EXPECT_STREQ(s.GetText(), "a");
    s = "abcdef";
    EXPECT_EQ(s.Remove(7, 1), -1);
    EXPECT_STREQ(s.GetText(), "abcdef");
    EXPECT_EQ(s.Remove(1, 2), 1);
    EXPECT_STREQ(s.GetText(), "adef");

    s = "abc";
    EXPECT_EQ(s.RemoveFirst(CommonString("abc")), 0);
    EXPECT_STREQ(s.GetText(), "");
    s = "xabcx";
    EXPECT_EQ(s.RemoveFirst(CommonString("abc")), 1);
    EXPECT_STREQ(s.GetText(), "xx");

    s = "abc";
    // Replacing a text by itself counts as no replacement.
    EXPECT_EQ(s.ReplaceFirst(CommonString("b"), CommonString("b")), -1);
    EXPECT_STREQ(s.GetText(), "abc");
    // When the search text is the whole string, the replacement happens but the result is still
    // -1.
    EXPECT_EQ(s.ReplaceFirst(CommonString("abc"), CommonString("z")), -1);
    EXPECT_STREQ(s.GetText(), "z");
    s = "xaxa";
    EXPECT_EQ(s.ReplaceFirst(CommonString("a"), CommonString("bb")), 1);
    EXPECT_STREQ(s.GetText(), "xbbxa");

    s = "abc";
    EXPECT_EQ(s.Insert(CommonString("xy"), 1), 1);
    EXPECT_STREQ(s.GetText(), "axybc");
    s = "abc";
    // An index past the end appends and returns the old length, 3; a negative one inserts at the
    // front and returns 0.
    EXPECT_EQ(s.Insert(CommonString("xy"), 9), 3);
    EXPECT_STREQ(s.GetText(), "abcxy");
    EXPECT_EQ(s.Insert(CommonString("<"), -3), 0);
    EXPECT_STREQ(s.GetText(), "<abcxy");
}

TEST(CommonStringTest, ReplaceAllEndsWhenTheReplacementContainsTheSearch) {
    CommonString s("a.b.c");
    // The search resumes behind each inserted text, or the new dots would match forever. The
    // result is the last position replaced: the second dot sits at 4 once the first has become
    // two.
    EXPECT_EQ(s.ReplaceAll(CommonString("."), CommonString("..")), 4);
    EXPECT_STREQ(s.GetText(), "a..b..c");
    s = "aaa";
    EXPECT_EQ(s.ReplaceAll(CommonString("a"), CommonString("b")), 2);
    EXPECT_STREQ(s.GetText(), "bbb");
    EXPECT_EQ(s.ReplaceAll(CommonString("x"), CommonString("y")), -1);
}

TEST(CommonStringTest, ReplaceAllSearchesFromTheStartWhileTheTextShrinks) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        int32_t result;
        const char* after;
    };
    // "a--b---c" becomes "a-b---c" at 1, then "a-b--c" and "a-b-c", both at 3, so the result is 3.
    // Resuming behind each replacement would miss the pair formed by the new dash and the one
    // after it.
    const Case cases[] = {
        {"abb", "ab", "a", 0, "a"},   // the replacement forms "ab" again, then the whole text
        {"xaabb", "ab", "", 1, "x"},  // nested occurrences vanish from the inside out
        {"a--b---c", "--", "-", 3, "a-b-c"},
        {"ab", "ab", "a", -1, "a"},  // the whole text, as ReplaceFirst
    };
    for (const Case& c : cases) {
        CommonString s(c.text);
        EXPECT_EQ(s.ReplaceAll(CommonString(c.find), CommonString(c.replace)), c.result) << c.text;
        EXPECT_STREQ(s.GetText(), c.after) << c.text;
    }
}

TEST(CommonStringTest, Formats) {
    CommonString s;
    struct Duration {
        int ms;
        const char* text;
    };
    // Milliseconds appear only below one minute: 3723004 is 1 h, 2 min, 3 sec and 4 ms, and the 4
    // is dropped.
    for (const Duration& d : {Duration{59999, "59.999 sec"}, Duration{60000, "1 min 0 sec"},
                              Duration{3600000, "1 h 0 min 0 sec"}, Duration{3723004, "1 h 2 min 3 sec"}}) {
        s.FormatDuration(d.ms);
        EXPECT_STREQ(s.GetText(), d.text);
    }
    struct Size {
        int64_t n;
        const char* text;
    };
    // Units change at powers of 1024 and the fraction uses a decimal comma: 1536 / 1024 = 1,50. A
    // negative number is printed as plain bytes.
    for (const Size& c : {Size{1023, "1023 bytes"}, Size{-5, "-5 bytes"}, Size{1536, "1,50 kBytes"},
                          Size{0x100000, "1,00 MBytes"}, Size{0x40000000, "1,00 GBytes"}}) {
        s.FormatByteSize(c.n);
        EXPECT_STREQ(s.GetText(), c.text);
    }
    const std::string longText(3000, 'x');
    s.Format("%s", longText.c_str());
    // Formatted text is cut at 2047 characters.
    EXPECT_EQ(s.GetLength(), 2047);
    s = "MiXed";
    s.MakeUpper();
    EXPECT_STREQ(s.GetText(), "MIXED");
    s.MakeLower();
    EXPECT_STREQ(s.GetText(), "mixed");
}
