/*
 * Moves a cursor through short texts and checks both the results and where the cursor ends. Reads
 * return the number of characters taken and advance past them, whereas StartsWith leaves the
 * cursor alone.
 */
#include <gtest/gtest.h>

#include "eq/common/CommonString.h"
#include "eq/common/CommonStringParser.h"

TEST(CommonStringParserTest, KeywordAndQuotedWord) {
    CommonStringParser p("NAME \"Level\" trailing");
    EXPECT_EQ(p.StartsWith("NAME "), 1);
    EXPECT_EQ(p.GetPosition(), 0);
    p.SkipUntil("\"");
    // Steps over the opening quote; otherwise ReadUntil would stop on it at once and return 0.
    p.Advance(1);
    CommonString word;
    EXPECT_EQ(p.ReadUntil(&word, "\""), 5);
    EXPECT_STREQ(word.GetText(), "Level");
    EXPECT_EQ(p.RestContainsAny("x"), 0);
    EXPECT_EQ(p.RestContainsAny("g"), 1);
}

TEST(CommonStringParserTest, BoundsAndEmptyText) {
    CommonStringParser p("abcde");
    EXPECT_EQ(p.SetPosition(-4), 0);
    EXPECT_EQ(p.GetPosition(), 0);
    // The result is the requested 1000, but the cursor stops at the length, 5.
    EXPECT_EQ(p.SetPosition(1000), 1000);
    EXPECT_EQ(p.GetPosition(), 5);
    p.SetPosition(2);
    CommonString out;
    EXPECT_EQ(p.ReadCount(&out, 10), 3);
    EXPECT_STREQ(out.GetText(), "cde");
    EXPECT_EQ(p.ReadUntil(&out, "z"), 0);
    // Nothing is left at the end, and an empty rest consists of any set.
    EXPECT_EQ(p.RestConsistsOf("q"), 1);
    p.SetPosition(0);
    EXPECT_EQ(p.ReadWhile(&out, "ab"), 2);
    // Without a 'z' ahead, the read runs to the end and takes "cde".
    EXPECT_EQ(p.ReadUntil(&out, "z"), 3);

    CommonStringParser none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.ReadUntil(&out, "x"), 0);
    EXPECT_EQ(none.StartsWith("a"), 0);
    EXPECT_EQ(none.SkipWhile(nullptr), 0);
}
