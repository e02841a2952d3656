// The one reader, the appender and the new-file writer: what is no regular file, too large or
// not ours to read is refused at once, typed, and nothing blocks.
#include "platform/storage/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "tests/platform/storage/storage_test_util.h"
#include "tests/support/file_modes.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using storage_test::ReadAll;
using storage_test::ScratchDir;
using storage_test::WriteAll;
namespace fs = std::filesystem;

// Puts real pipes, devices, links, folders and locked files in a scratch folder and checks how the
// file functions refuse them. Both the typed error and the exact wording are compared, so
// rewording a message breaks these tests. Successful reads, appends and creations are checked
// beside the refusals, to show that the limits do not reject ordinary files. The tests skip
// themselves in the browser build, which lacks these kinds of file.
TEST(FilesTest, OnlyARegularFileWithinTheLimitIsRead) {
    BF_SKIP_IN_BROWSER_BUILD("pipes, devices and /proc are the desktop's");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        FileError error;
        const char* why;
    };
    // The links in the table are followed, so the error describes the target. /proc/self/mem
    // passes as a regular file, yet reading at its start fails because nothing is mapped at
    // address 0; that reaches the error path of the read itself.
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, FileError::Missing, "does not exist"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, FileError::NotRegular, "is a folder, not a file"},
        {"a pipe nobody writes", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, FileError::NotRegular,
         "is a pipe, not a file"},
        {"an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, FileError::NotRegular,
         "is a device, not a file"},
        {"a file over the limit", [](const fs::path& p) { WriteAll(p, std::string(101, 'x')); }, FileError::TooLarge,
         "is too large (101 bytes, at most 100)"},
        {"a file whose reads fail", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, FileError::IoError,
         "cannot be read (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the name is free for the next kind of object.
        ScratchDir dir;
        c.make(dir / "f");
        const FileRead read = ReadRegularFile(dir / "f", 100);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.why, c.why);
        // A refusal hands back no partial content.
        EXPECT_TRUE(read.bytes.empty());
    }

    ScratchDir dir;
    // Exactly 100 bytes still fits a limit of 100; the table's 101 does not.
    WriteAll(dir / "f", std::string(100, 'x'));
    EXPECT_EQ(ReadRegularFile(dir / "f", 100).bytes, std::string(100, 'x'));
    // A /proc file says it is empty: it is read to its end all the same.
    const FileRead statm = ReadRegularFile("/proc/self/statm", 4096);
    EXPECT_TRUE(statm.Ok()) << statm.why;
    EXPECT_FALSE(statm.bytes.empty());
}

TEST(FilesTest, AFileThisProcessMayNotReadIsPermissionDeniedAndLeftAsItIs) {
    BF_SKIP_IN_BROWSER_BUILD("file modes are the desktop's");
    ScratchDir dir;
    WriteAll(dir / "f", "mine");
    ::chmod((dir / "f").c_str(), 0);
    // Root reads a file whatever its mode, so the denial can be seen only while those overrides
    // are dropped. The guard has to stay in scope through the read.
    test::FileModesBind modes;
    if (!modes.Holds()) GTEST_SKIP() << "root's file overrides cannot be dropped here";
    const FileRead read = ReadRegularFile(dir / "f", 100);
    EXPECT_EQ(read.error, FileError::PermissionDenied);
    EXPECT_EQ(read.why, "cannot be opened (Permission denied)");
    // The reader did not change the mode to get in.
    EXPECT_EQ(fs::status(dir / "f").permissions(), fs::perms::none);
}

TEST(FilesTest, TheAppenderNeverBlocksAndTakesOnlyARegularFile) {
    BF_SKIP_IN_BROWSER_BUILD("pipes and devices are the desktop's");
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    FileError error = FileError::None;
    AppendFile out;
    // An ordinary open for writing would wait here until a reader came, and the test would hang.
    EXPECT_EQ(out.Open(dir / "pipe", &error), "is a pipe or a device, not a file");  // nobody reads it
    EXPECT_EQ(error, FileError::NotRegular);
    {
        // Somebody reads it: still no file to keep records in.
        const int reader = ::open((dir / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
        // O_NONBLOCK lets this end open with no writer present. It must stay open until the
        // appender has tried, or the case above is repeated.
        ASSERT_GE(reader, 0);
        EXPECT_EQ(out.Open(dir / "pipe", &error), "is a pipe, not a file");
        ::close(reader);
    }
    EXPECT_EQ(AppendToFile("/dev/null", "x"), "is a device, not a file");
    EXPECT_EQ(AppendToFile(dir.Path(), "x"), "is a folder, not a file");
    // Neither refused open left the object holding a descriptor.
    EXPECT_FALSE(out.IsOpen());

    // The same object is usable after its refusals, and success sets the error back to None.
    EXPECT_EQ(out.Open(dir / "log", &error), "");
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(out.Append("one\n"), "");
    EXPECT_EQ(AppendToFile(dir / "log", "two\n"), "");
    // The first handle stayed open while another call added to the file. Its own writes ended at
    // byte 4, but "three" must land at byte 8, after "two"; writing at a remembered position would
    // overwrite that line.
    EXPECT_EQ(out.Append("three\n"), "");
    EXPECT_EQ(ReadAll(dir / "log"), "one\ntwo\nthree\n");
}

TEST(FilesTest, ANewFileIsNeverWrittenOverAnything) {
    BF_SKIP_IN_BROWSER_BUILD("links are the desktop's");
    ScratchDir dir;
    WriteAll(dir / "taken", "old");
    // The link's target does not exist, so a check that follows links would call the name free.
    // The link itself must count as taken.
    fs::create_symlink(dir / "elsewhere", dir / "dangling");
    std::string why;
    EXPECT_EQ(CreateNewFile(dir / "taken", "new", &why), FileError::Exists);
    EXPECT_EQ(why, "exists already");
    EXPECT_EQ(CreateNewFile(dir / "dangling", "new"), FileError::Exists);
    EXPECT_EQ(ReadAll(dir / "taken"), "old");
    // Nothing was created through the link either.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    // A missing parent folder is reported, not made.
    EXPECT_EQ(CreateNewFile(dir / "missing" / "f", "new"), FileError::Missing);

    EXPECT_EQ(CreateNewFile(dir / "copy", "kept"), FileError::None);
    EXPECT_EQ(ReadAll(dir / "copy"), "kept");
}

}  // namespace
}  // namespace bf
