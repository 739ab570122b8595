/*
 * Pins down the text rules for preset paths: when a file counts as lying in a folder, how
 * different spellings of a path are brought together, how a program name and a file name are
 * derived from each other, and how a folder and a name are joined. The cases pass plain strings
 * and compare the results, with no files or folders set up first. They use "/" as the separator.
 */
#include "reverb/presets/PresetPaths.h"

#include <gtest/gtest.h>

using namespace Kelmora::GUI;

TEST(PresetPaths, FolderMembershipIsByWholePathElements) {
    struct Case {
        const char* file;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/p/Presets/Hall.fxp", "/p/Presets", true},
        {"/p/Presets/Rooms/Small.fxp", "/p/Presets", true},  // a subfolder counts
        {"/p/Presets", "/p/Presets", true},                  // the folder itself
        {"/p/Presets2/Hall.fxp", "/p/Presets", false},       // not a prefix of an element
        {"/p/presets/Hall.fxp", "/p/Presets", false},        // letter case matters
        {"/p/Presets/Hall.fxp", "/p/Presets/", true},        // a stored trailing separator
        {"/p/Presets/Hall.fxp", "/p/Presets//", true},
        {"/Hall.fxp", "/", true},            // the root folder
        {"/p/Presets/Hall.fxp", "", false},  // an empty folder holds nothing
        {"", "/p", false},
        {"/p", "/p/Presets", false},
    };
    for (const Case& c : cases) {
        // The message prints both strings because every table row fails at this same line.
        EXPECT_EQ(IsPathInFolder(c.file, c.folder), c.inside) << c.file << " in " << c.folder;
    }
}

TEST(PresetPaths, FactoryTestNormalisesBothPaths) {
    // The doubled slash, the "." element and the folder's trailing slash drop out, leaving
    // /p/Presets/Hall.fxp against /p/Presets.
    EXPECT_TRUE(IsInPresetFolder("/p//Presets/./Hall.fxp", "/p/Presets/"));
    EXPECT_TRUE(IsInPresetFolder("/p/Presets/Hall.fxp", "/p/./Presets"));
    EXPECT_FALSE(IsInPresetFolder("/p/Presets2/Hall.fxp", "/p/Presets"));
    EXPECT_FALSE(IsInPresetFolder("/p/Presets/Hall.fxp", ""));
    EXPECT_EQ(NormalisePath("//a///b/./c/"), "/a/b/c");
    // ".." stays: removing "a/.." as text could name another place if a is a symbolic link.
    EXPECT_EQ(NormalisePath("a/../b"), "a/../b");
}

TEST(PresetPaths, ProgramNameIsTheFileNameBeforeTheLastFxp) {
    EXPECT_EQ(ProgramNameFromFile("/p/Big Hall.fxp"), "Big Hall");
    // The cut is made at ".fxp" wherever it stands, so ".old" goes with it.
    EXPECT_EQ(ProgramNameFromFile("/p/Hall.fxp.old"), "Hall");
    EXPECT_EQ(ProgramNameFromFile("/p/Hall.FXP"), "Hall.FXP");  // case-sensitive
    EXPECT_EQ(ProgramNameFromFile("/p/Plain"), "Plain");
    EXPECT_EQ(ProgramNameFromFile("a.fxp.b.fxp"), "a.fxp.b");
    EXPECT_EQ(ProgramNameFromFile("/p.fxp/Room"), "Room");  // only the last element counts
}

TEST(PresetPaths, ProposedFileNameReplacesInvalidCharactersAndCapsTheName) {
    EXPECT_EQ(ProposedFileName("Lo/Hi: Mix?"), "Lo_Hi_ Mix_.fxp");
    EXPECT_EQ(ProposedFileName("\"a\\b<c>d|e\""), "_a_b_c_d_e_.fxp");
    EXPECT_EQ(ProposedFileName("Star*"), "Star*.fxp");  // the asterisk is kept
    // The cap covers the name without its extension: 300 letters become 255, and ".fxp" brings the
    // result to 259.
    EXPECT_EQ(ProposedFileName(std::string(300, 'x')), std::string(255, 'x') + ".fxp");
    EXPECT_EQ(ProposedFileName(""), ".fxp");
    // 127 two-byte letters then one more: the cut never splits a character.
    std::string wide;
    for (int i = 0; i < 128; ++i) wide += "\xC3\xA9";
    // 128 letters take 256 bytes. A cut at 255 would halve the last letter, so 254 bytes, or 127
    // letters, remain.
    EXPECT_EQ(ProposedFileName(wide), wide.substr(0, 254) + ".fxp");
}

TEST(PresetPaths, JoinAddsOneSeparator) {
    EXPECT_EQ(JoinFolderAndName("/p", "a.fxp"), "/p/a.fxp");
    EXPECT_EQ(JoinFolderAndName("/", "a.fxp"), "/a.fxp");
    EXPECT_EQ(JoinFolderAndName("", "a.fxp"), "a.fxp");
    // A bare drive prefix gets no separator.
    EXPECT_EQ(JoinFolderAndName("D:", "a.fxp"), "D:a.fxp");
    EXPECT_EQ(ParentFolder("/p/a.fxp"), "/p");
    EXPECT_EQ(ParentFolder("/a.fxp"), "/");
}
