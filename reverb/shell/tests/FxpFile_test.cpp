/*
 * Checks how preset program files are built, read back, saved and recognised, using real files in
 * a temporary folder. Most inputs come from fxp::BuildProgramFile and are then altered at fixed
 * offsets, so they rest on the layout the first test pins down: 60 header bytes with big-endian
 * numbers, then the chunk. Failures are judged by the messages a recording sink catches: the read
 * tests turn a text back into its message index through ReadIndex, the save tests compare text and
 * caption. The permission tests depend on the user running them, so some cases run only as root
 * and one test only without it.
 */
#include "reverb/shell/FxpFile.h"
#include "tools/testsupport/OrdinaryUser.h"
#include "tools/testsupport/RecordingMessages.h"
#include "tools/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <boost/filesystem/operations.hpp>

namespace fs = boost::filesystem;

namespace {

std::vector<char> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// 169 bytes long, ending in an 18-character closing tag; the padding in the filter test relies on
// the length of that tag.
const char kDocument[] =
    "<KelmoraDocument DocVersion=\"10101\"><KelmoraReverb DocVersion=\"10102\"><Preset "
    "PresetVersion=\"10102\"><PresetName>x</PresetName></Preset></KelmoraReverb></KelmoraDocument>";

// The 24 is the parameter count and comes out in the header as 0x18 at offset 24.
fxp::ProgramInfo Info(const std::string& name) {
    return {1, 1, 24, name};
}

// GoogleTest makes a new instance for each test, so each starts with its own folder and an empty
// message list.
class FxpFileTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    testsupport::RecordingMessages messages;

    // Reads `file` and returns the message index shown (-1 for none) and the chunk.
    int ReadIndex(const std::string& file, std::vector<char>* chunk) {
        // Forgets messages of earlier reads, so what is found below belongs to this one.
        messages.shown.clear();
        const bool ok = fxp::ReadProgramFile(chunk, file, nullptr);
        // With nothing shown, -2 marks a read that failed silently and so keeps it apart from a
        // success.
        if (messages.shown.empty()) return ok ? -1 : -2;
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPresetReadCaption));
        // The sink holds finished text, not an index. Each message is therefore filled in with the
        // file's name, without its folder, and compared until one matches.
        for (int i = 0; i < kMessageCount; ++i) {
            std::string text = GetMessageText(i);
            ReplaceStringPlaceholder(fs::path(file).filename().string(), &text);
            if (text == messages.shown[0].text) return i;
        }
        // A message was shown, but its text fits none of the known ones.
        return -3;
    }
};

TEST_F(FxpFileTest, WritesTheHeaderBigEndianWithTheNameCutTo27Characters) {
    const std::vector<char> chunk = Bytes(kDocument);
    const std::string file = temp.file("p.fxp");
    // The name field has 28 bytes, and the last stays zero as terminator, so 27 of the 30 letters
    // fit.
    ASSERT_TRUE(fxp::WriteProgramFile(&chunk, file, Info(std::string(30, 'N')), nullptr));
    const std::string image = testsupport::readFile(file);
    ASSERT_EQ(image.size(), 60 + chunk.size());
    const std::size_t n = chunk.size();
    // The size at offset 4 counts what follows the first 8 bytes: 52 header bytes plus the chunk,
    // 169 + 52 = 221 here. Both sizes are spelled with two zero bytes in front, which holds for
    // chunks small enough that n + 52 stays below 65536. Texts with embedded zeros need the
    // explicit length 4, as a plain literal would end at its first zero.
    const std::string header =
        std::string("CcnK") + char(0) + char(0) + char((n + 52) >> 8) + char((n + 52) & 0xFF) + "FPCh" +
        std::string("\0\0\0\1", 4) + "Vomb" + std::string("\0\0\0\1", 4) + std::string("\0\0\0\x18", 4) +
        std::string(27, 'N') + '\0' + char(0) + char(0) + char(n >> 8) + char(n & 0xFF);
    EXPECT_EQ(image.substr(0, 60), header);
    EXPECT_EQ(image.substr(60), kDocument);
    EXPECT_TRUE(messages.shown.empty());

    // A short name leaves the rest of the field zero.
    const std::vector<char> image2 = fxp::BuildProgramFile(chunk, Info("ab"));
    // Bytes 28 to 55 are the name field.
    EXPECT_EQ(std::string(image2.begin() + 28, image2.begin() + 56), "ab" + std::string(26, '\0'));
    // A UTF-8 name is cut between characters: its "\u00e9" would end past the 27th byte.
    const std::vector<char> image3 = fxp::BuildProgramFile(chunk, Info(std::string(26, 'N') + "\u00e9"));
    // The accented letter takes two bytes, and 26 + 2 is one more than the 27 allowed. It is
    // dropped whole, leaving 26 letters and two zeros instead of half a character.
    EXPECT_EQ(std::string(image3.begin() + 28, image3.begin() + 56),
              std::string(26, 'N') + std::string(2, '\0'));
}

TEST_F(FxpFileTest, ReadsBackExactlyTheAnnouncedChunkAndIgnoresUnreadFields) {
    std::vector<char> image = fxp::BuildProgramFile(Bytes(kDocument), Info("x"));
    // Adding 3 reaches the lowest byte of a big-endian number. Touched are the file size, two
    // version numbers, the parameter count and one byte of the name; the reader has to accept the
    // file all the same.
    for (int offset : {4, 12, 20, 24, 28}) image[offset + 3] ^= 0x55;  // fields that are not read
    image.insert(image.end(), {'t', 'a', 'i', 'l'});                   // bytes behind the chunk
    const std::string file = temp.write("in.fxp", std::string(image.begin(), image.end()));
    std::vector<char> chunk;
    EXPECT_EQ(ReadIndex(file, &chunk), -1);
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), kDocument);
}

TEST_F(FxpFileTest, EveryReaderFailureShowsItsMessageAndLeavesTheChunkAlone) {
    const std::vector<char> good = fxp::BuildProgramFile(Bytes(kDocument), Info("x"));
    const std::string whole(good.begin(), good.end());
    // Returns a copy of the good file with the chunk size at offsets 56 to 59 replaced, highest
    // byte first; the chunk itself is unchanged.
    auto withChunkSize = [&](std::uint32_t size) {
        std::string s = whole;
        s[56] = char(size >> 24);
        s[57] = char(size >> 16);
        s[58] = char(size >> 8);
        s[59] = char(size);
        return s;
    };
    struct Case {
        const char* name;
        std::string content;
        int message;
    };
    // A wrong identifier at offset 16 makes a file foreign, as does one too short to show its
    // identifiers. Once those are right, a missing size byte (59 of 60), a size of 0 or a size
    // beyond the data counts as truncated. In "long.fxp" the size is 229 - 59 = 170, just one more
    // than the 169 bytes present.
    const Case cases[] = {
        {"ten.fxp", whole.substr(0, 10), kMsgPresetForeign},
        {"empty.fxp", "", kMsgPresetForeign},
        {"bank.fxp", "CcnK\0\0\0\0FBCh" + whole.substr(12), kMsgPresetForeign},
        {"other.fxp", whole.substr(0, 16) + "Abcd" + whole.substr(20), kMsgPresetForeign},
        {"short.fxp", whole.substr(0, 59), kMsgPresetTruncated},
        {"zero.fxp", withChunkSize(0), kMsgPresetTruncated},
        {"long.fxp", withChunkSize(static_cast<std::uint32_t>(good.size() - 59)), kMsgPresetTruncated},
        {"huge.fxp", withChunkSize(0xFFFFFFFFu), kMsgPresetTruncated},
    };
    for (const Case& c : cases) {
        const std::string file = temp.write(c.name, c.content);
        // The marker byte shows that a failed read neither clears nor partly fills the caller's
        // chunk.
        std::vector<char> chunk{'k'};
        EXPECT_EQ(ReadIndex(file, &chunk), c.message) << c.name;
        EXPECT_EQ(chunk, std::vector<char>{'k'}) << c.name;
    }
    std::vector<char> chunk;
    EXPECT_EQ(ReadIndex(temp.file("missing.fxp"), &chunk), kMsgPresetMissing);
    // A folder exists but cannot be read as a file, so it gets the message for a failed open and
    // not the one for a missing file.
    EXPECT_EQ(ReadIndex(temp.makeFolder("folder.fxp"), &chunk), kMsgPresetOpenFailed);
    EXPECT_EQ(ReadIndex(temp.file("missing.fxp"), nullptr), -2);  // null chunk: silent

    // A smaller chunk size than the file holds reads exactly the announced bytes.
    const std::string file = temp.write("part.fxp", withChunkSize(5));
    EXPECT_EQ(ReadIndex(file, &chunk), -1);
    EXPECT_EQ(std::string(chunk.begin(), chunk.end()), "<Kelm");
}

TEST_F(FxpFileTest, FailedSaveReportsAndKeepsTheOldFile) {
    const std::vector<char> chunk = Bytes(kDocument);
    const std::string existing = temp.write("keep.fxp", "old contents");
    ASSERT_TRUE(fxp::WriteProgramFile(&chunk, existing, Info("x"), nullptr));
    EXPECT_EQ(testsupport::readFile(existing).size(), 60 + chunk.size());  // replaced whole

    // A null chunk is refused without a message, which is why the next failure is the first one
    // recorded.
    EXPECT_FALSE(fxp::WriteProgramFile(nullptr, existing, Info("x"), nullptr));
    EXPECT_TRUE(messages.shown.empty());

    // Only its address matters: it stands in for a window handle and has to arrive unchanged as
    // the message's owner.
    int owner = 0;
    EXPECT_FALSE(fxp::WriteProgramFile(&chunk, temp.file("no/such/folder/p.fxp"), Info("x"), &owner));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The folder \"" + temp.file("no/such/folder") + "\" does not exist.");
    EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPresetSaveCaption));
    EXPECT_EQ(messages.shown[0].owner, &owner);

    // A target that cannot be replaced (a folder) stays as it was.
    const std::string folder = temp.makeFolder("taken.fxp");
    EXPECT_FALSE(fxp::WriteProgramFile(&chunk, folder, Info("x"), nullptr));
    EXPECT_TRUE(fs::is_directory(folder));
    // Looks for leftovers of the failed save: the file saved earlier and the folder are the two
    // entries allowed here.
    for (const auto& entry : fs::directory_iterator(temp.path().string())) {  // no temporary file left
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "keep.fxp" || name == "taken.fxp") << name;
    }
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text,
              "The preset file \"taken.fxp\" could not be written. It is not a regular file.");
}

// The message says why a save failed: the folder's own message for a folder that cannot be
// written, otherwise the file's name and the reason. The saves run as an ordinary user (root may
// write any file); cases that need a second user run when the tests run as root.
TEST_F(FxpFileTest, AFailedSaveSaysWhy) {
    testsupport::shareWithOrdinaryUser(temp.path());
    const std::vector<char> chunk = Bytes(kDocument);
    const uid_t user = testsupport::kOrdinaryUserId;
    const bool root = testsupport::runningAsRoot();
    // Gives a path to the ordinary user so that its mode, not its owner, is the reason for the
    // refusal. Without root there is nothing to do, since the files already belong to the user
    // running the test. lchown changes a link itself and not its target.
    const auto own = [&](const std::string& path) {
        if (root) {
            ASSERT_EQ(::lchown(path.c_str(), user, user), 0);
        }
    };
    struct Case {
        const char* what;
        // Called inside the loop after the root check, so a skipped case creates nothing on disk.
        std::function<std::string()> make;  // makes the scene, returns the path saved to
        std::string message;
        bool needsRoot;
    };
    const std::string closed = temp.path().string() + "/Closed Folder";
    const std::string shared = temp.path().string() + "/shared";
    const Case cases[] = {
        {"a folder that cannot be written",
         [&] {
             temp.makeFolder("Closed Folder");
             // The folder belongs to the user who saves, so the missing write bits in 0555 alone
             // have to stop the save.
             own(closed);
             ::chmod(closed.c_str(), 0555);
             return closed + "/Room.fxp";
         },
         "The folder \"" + closed + "\" cannot be written.", false},
        {"a read-only file",
         [&] {
             const std::string file = temp.write("Read Only.fxp", "old");
             own(file);
             ::chmod(file.c_str(), 0444);
             return file;
         },
         "The preset file \"Read Only.fxp\" could not be written. It is read-only.", false},
        {"another user's file", [&] { return temp.write("Theirs.fxp", "old"); },
         "The preset file \"Theirs.fxp\" could not be written. It belongs to another user.", true},
        {"a link another user made in a shared folder",
         [&] {
             temp.makeFolder("shared");
             ::chmod(shared.c_str(), 01777);
             // The folder is world-writable with the sticky bit, and the link belongs neither to
             // the saving user nor to the folder's owner. That combination is what the expected
             // message describes.
             const std::string link = shared + "/Planted.fxp";
             ::symlink(temp.file("elsewhere.fxp").c_str(), link.c_str());
             ::lchown(link.c_str(), 12345, 12345);  // a third user's link, not followed by nobody
             return link;
         },
         "The preset file \"Planted.fxp\" could not be written. It is a link that another user made in a "
         "shared folder, and such links are not followed.",
         true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        // Runs the save as the ordinary user with a message sink of its own and hands back one
        // string. The words "saved", "not one message" and "caption" cannot equal an expected
        // message, so a mismatch also tells which step went differently.
        const std::string shown = testsupport::asOrdinaryUser([&] {
            testsupport::RecordingMessages inChild;
            if (fxp::WriteProgramFile(&chunk, path, Info("x"), nullptr)) return std::string("saved");
            if (inChild.shown.size() != 1) return std::string("not one message");
            if (inChild.shown[0].caption != GetMessageText(kMsgPresetSaveCaption))
                return std::string("caption");
            return inChild.shown[0].text;
        });
        EXPECT_EQ(shown, c.message);
    }
    // The link's target must not have come into being, which shows that the refused save did not
    // write through the link.
    EXPECT_FALSE(fs::exists(temp.file("elsewhere.fxp")));
    ::chmod(closed.c_str(), 0755);
}

TEST_F(FxpFileTest, WriteProtectedFileIsNotReplaced) {
    // Root passes permission checks, so mode 0444 would not hold the save back.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any file";
    const std::vector<char> chunk = Bytes(kDocument);
    const std::string locked = temp.write("locked.fxp", "old contents");
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // Under POSIX, renaming a new file over this one needs write permission on the folder only.
    // The file's own mode therefore has to be respected separately, or the old contents would be
    // lost.
    EXPECT_FALSE(fxp::WriteProgramFile(&chunk, locked, Info("x"), nullptr));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, GetMessageText(kMsgPresetSaveCaption));
    EXPECT_EQ(testsupport::readFile(locked), "old contents");
}

TEST_F(FxpFileTest, FilterAcceptsReverbProgramFilesWhateverTheirHeaderBytes) {
    const std::vector<char> chunk = Bytes(kDocument);
    // Wraps a body in a valid header with the given program name, saves it and returns the path.
    auto write = [&](const char* name, const std::string& program, std::vector<char> body) {
        const std::vector<char> image = fxp::BuildProgramFile(body, Info(program));
        return temp.write(name, std::string(image.begin(), image.end()));
    };
    EXPECT_TRUE(PresetFileFilter(write("plain.fxp", "Init Programm", chunk)));
    // The name stands in the header, ahead of the document. A search for the first '>' from the
    // start of the file would end there and miss the tags.
    EXPECT_TRUE(PresetFileFilter(write("angle.fxp", "a>b", chunk)));  // '>' in the name
    std::vector<char> padded = chunk;                                 // a size byte of '>' (0x3E)
    // Spaces go in before the closing tag until the length's low byte is 0x3E. From 169 bytes that
    // takes (62 + 256 - 169) % 256 = 149 spaces, giving 318 or 0x13E, so the last byte of the
    // chunk size reads as '>'.
    padded.insert(padded.end() - 18, (0x3E + 256 - padded.size() % 256) % 256, ' ');
    ASSERT_EQ(padded.size() % 256, 0x3Eu);
    EXPECT_TRUE(PresetFileFilter(write("size.fxp", "x", padded)));

    EXPECT_FALSE(PresetFileFilter(temp.write("empty.fxp", "")));
    EXPECT_FALSE(PresetFileFilter(temp.file("missing.fxp")));
    // The bare document without the 60 header bytes is not a program file.
    EXPECT_FALSE(PresetFileFilter(temp.write("text.fxp", std::string(kDocument))));
    // The wanted name appears here as plain text inside another element, so merely finding the
    // word must not be enough.
    const std::string other = "<KelmoraDocument><KelmoraOther>KelmoraReverb</KelmoraOther></KelmoraDocument>";
    EXPECT_FALSE(PresetFileFilter(write("other.fxp", "x", Bytes(other))));
    // Reuses "plain.fxp" written at the top of this test and changes only the identifier at offset
    // 16.
    std::string foreign = testsupport::readFile(temp.file("plain.fxp"));
    foreign.replace(16, 4, "Abcd");
    EXPECT_FALSE(PresetFileFilter(temp.write("foreign.fxp", foreign)));
}

TEST_F(FxpFileTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a filter or reader that simply opened it would hang the test instead of failing it.
    const std::string pipe = temp.file("pipe.fxp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(PresetFileFilter(pipe));
    std::vector<char> chunk;
    EXPECT_EQ(ReadIndex(pipe, &chunk), kMsgPresetOpenFailed);
}

}  // namespace
