#include "reverb/shell/DirectoryIterator.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <boost/filesystem/operations.hpp>

using Kelmora::GUI::DirectoryIterator;
using Kelmora::GUI::DirectoryIteratorImplementation;

namespace {

class DirectoryIteratorTest : public ::testing::Test {
protected:
    DirectoryIteratorTest() {
        // R: folder A {a1.fxp}, b.fxp, folder C {c1.fxp}, d.fxp, plus things never delivered.
        temp.write("R/A/a1.fxp", "x");
        temp.write("R/b.fxp", "x");
        temp.write("R/C/c1.fxp", "x");
        temp.write("R/d.fxp", "x");
        temp.write("R/x.FXP", "x");
        temp.write("R/notes.txt", "x");
        temp.write("R/.hidden.fxp", "x");
        temp.write("R/.hiddenfolder/h.fxp", "x");
        temp.write("S/s1.fxp", "x");
        iterator->SetExtension(".fxp");
    }
    std::string P(const std::string& relative) const { return temp.file(relative); }

    // Steps with `next` until false and returns what was delivered.
    std::vector<std::string> Walk(bool next = true) {
        std::vector<std::string> seen;
        std::string path;
        while (next ? iterator->Next(&path) : iterator->Previous(&path)) seen.push_back(path);
        return seen;
    }

    testsupport::TempFolder temp;
    std::unique_ptr<DirectoryIterator> iterator{DirectoryIterator::Create()};
};

TEST_F(DirectoryIteratorTest, WalksDepthFirstWithSubfolderFilesBeforeTheFolderOwnFiles) {
    iterator->AddRoot({P("R"), P("missing"), P("S")});
    std::string path = "untouched";
    EXPECT_FALSE(iterator->Previous(&path));
    EXPECT_EQ(path, "untouched");
    EXPECT_EQ(Walk(), (std::vector<std::string>{P("R/A/a1.fxp"), P("R/C/c1.fxp"), P("R/b.fxp"), P("R/d.fxp"),
                                                P("S/s1.fxp")}));
    EXPECT_FALSE(iterator->Next(&path));
    EXPECT_EQ(path, "untouched");
    // On the last file Previous goes back one.
    ASSERT_TRUE(iterator->Previous(&path));
    EXPECT_EQ(path, P("R/d.fxp"));
    EXPECT_EQ(Walk(false), (std::vector<std::string>{P("R/b.fxp"), P("R/C/c1.fxp"), P("R/A/a1.fxp")}));
}

TEST_F(DirectoryIteratorTest, EndOfWalkInEmptyOrMissingFoldersLeavesPreviousGoingBackOne) {
    // The editor's roots before a user folder is chosen: the factory folder and one that is not
    // there (or empty). Past the last file, Previous is the file before it, not the same again.
    temp.makeFolder("E/empty");
    for (const char* after : {"E", "missing"}) {
        SCOPED_TRACE(after);
        iterator.reset(DirectoryIterator::Create());
        iterator->SetExtension(".fxp");
        iterator->AddRoot({P("R"), P(after)});
        const std::vector<std::string> walked = Walk();
        ASSERT_FALSE(walked.empty());
        EXPECT_EQ(walked.back(), P("R/d.fxp"));
        std::string path;
        EXPECT_FALSE(iterator->Next(&path));
        ASSERT_TRUE(iterator->Previous(&path));
        EXPECT_EQ(path, P("R/b.fxp"));
    }
}

TEST_F(DirectoryIteratorTest, ExtensionIsCaseSensitiveAndFilterDecides) {
    EXPECT_TRUE(DirectoryIteratorImplementation::HasExtension(".fxp", ".fxp"));
    EXPECT_FALSE(DirectoryIteratorImplementation::HasExtension("x.FXP", ".fxp"));
    EXPECT_TRUE(DirectoryIteratorImplementation::HasExtension("anything", ""));
    iterator->SetFilter([](const boost::filesystem::path& file) { return file.filename() != "b.fxp"; });
    iterator->AddRoot({P("R")});
    EXPECT_EQ(Walk(), (std::vector<std::string>{P("R/A/a1.fxp"), P("R/C/c1.fxp"), P("R/d.fxp")}));
    EXPECT_EQ(iterator->GetExtension(), ".fxp");
}

TEST_F(DirectoryIteratorTest, SetCurrentRepositionsTheNextStep) {
    std::string path;
    EXPECT_FALSE(iterator->SetCurrent(P("R/b.fxp")));  // no roots yet
    iterator->AddRoot({P("R"), P("S")});
    EXPECT_FALSE(iterator->SetCurrent(P("R/none.fxp")));
    ASSERT_TRUE(iterator->SetCurrent(P("R/b.fxp")));
    EXPECT_FALSE(iterator->SetCurrent(P("R/b.fxp")));  // already remembered
    ASSERT_TRUE(iterator->Next(&path));
    EXPECT_EQ(path, P("R/d.fxp"));

    ASSERT_TRUE(iterator->SetCurrent(P("R/C/c1.fxp")));
    ASSERT_TRUE(iterator->Previous(&path));
    EXPECT_EQ(path, P("R/A/a1.fxp"));
    EXPECT_FALSE(iterator->Previous(&path));

    // A new root list that still holds the remembered file continues after it.
    ASSERT_TRUE(iterator->SetCurrent(P("R/d.fxp")));
    iterator->AddRoot({P("R"), P("S")});
    ASSERT_TRUE(iterator->Next(&path));
    EXPECT_EQ(path, P("S/s1.fxp"));
}

TEST_F(DirectoryIteratorTest, CurrentFileOutsideTheRootsStartsFromTheBeginning) {
    const std::string outside = temp.write("elsewhere/o.fxp", "x");
    iterator->AddRoot({P("S"), P("R")});
    ASSERT_TRUE(iterator->SetCurrent(outside));
    std::string path;
    EXPECT_FALSE(iterator->Previous(&path));
    ASSERT_TRUE(iterator->Next(&path));  // first step: the first file itself
    EXPECT_EQ(path, P("S/s1.fxp"));

    // With the first step used up, the same situation delivers the second file.
    iterator->Reset();
    ASSERT_TRUE(iterator->Next(&path));
    EXPECT_EQ(path, P("R/A/a1.fxp"));
}

TEST_F(DirectoryIteratorTest, ResetAfterAStepWithNothingRememberedPassesOverTheFirstRoot) {
    iterator->AddRoot({P("S"), P("R")});
    std::string path;
    ASSERT_TRUE(iterator->Next(&path));
    iterator->Reset();
    ASSERT_TRUE(iterator->Next(&path));
    EXPECT_EQ(path, P("R/A/a1.fxp"));
    ASSERT_TRUE(iterator->Previous(&path));
    EXPECT_EQ(path, P("S/s1.fxp"));
}

TEST_F(DirectoryIteratorTest, FolderLinksThatLoopBackAreWalkedOnce) {
    boost::filesystem::create_directory_symlink(temp.file("S"), temp.file("S/loop"));
    iterator->AddRoot({P("S"), P("S")});
    ASSERT_TRUE(iterator->SetCurrent(P("R/b.fxp")));  // not in the walk: the search must end
    EXPECT_EQ(Walk(), std::vector<std::string>{P("S/s1.fxp")});
}

TEST_F(DirectoryIteratorTest, DumpListsTheWalkAndMarksTheRememberedFile) {
    auto* impl = static_cast<DirectoryIteratorImplementation*>(iterator.get());
    std::ostringstream empty;
    impl->DumpTo(empty);
    EXPECT_EQ(empty.str(), "\nDUMP:\n" + std::string(52, '-') + "\n");
    std::string path;
    EXPECT_FALSE(iterator->Next(&path));

    iterator->AddRoot({P("S"), P("R")});
    iterator->SetCurrent(P("S/s1.fxp"));
    EXPECT_FALSE(iterator->Previous(&path));  // repositions onto s1, the first file
    std::ostringstream out;
    impl->DumpTo(out);
    // "<", then the kind left-aligned in a field of 20 characters, then the path.
    EXPECT_EQ(out.str(), "\nDUMP:\n<kFile>              " + P("S/s1.fxp") + "<------current-----------\n" +
                             "<kNotEvaluated>      " + P("R") + "\n" + std::string(52, '-') + "\n");
}

}  // namespace
