// The files that V, S, M and N write on Linux: on the disk before their name
// moves, with the owner, group, permissions and links of the file they
// replace, links followed as the shell's ">" follows them, and no file left
// behind by a reader that goes away.
#include "drive_fixture.h"
#include "fuse_mount.h"
#include "../image_layout.h"
#include "../requirements.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class OutputFileTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "Linux owners, links and system calls";
    }

    // Runs the program with the arguments in the run's folder through a
    // shell command, with drive A backed by drive: "PROGRAM ARGS" in the
    // command stands for the program and its arguments. Returns the status
    // of the shell.
    int RunInShell(const std::string& drive, const std::vector<std::string>& args, const std::string& command)
    {
        std::string words = "'" VELDISK_PROGRAM "'";
        for (const auto& arg : args)
            words += " '" + arg + "'";
        std::string line = command;
        line.replace(line.find("PROGRAM ARGS"), 12, words);
        // LeakSanitizer cannot look at a program that strace traces.
        const std::string script = "cd '" + dir.path() + "' && env -u VLDK_DRIVE_B VLDK_DRIVE_A='" + drive
            + "' ASAN_OPTIONS=detect_leaks=0 bash -c '" + line + "'";
        const int status = std::system(script.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> TemporaryFilesIn(const std::string& folder) const
    {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".TMP")
                left.push_back(entry.path().filename());
        }
        return left;
    }
};

struct stat StatusOf(const std::string& name)
{
    struct stat status = {};
    EXPECT_EQ(lstat(name.c_str(), &status), 0) << name;
    return status;
}

// strace of each command that writes a file: the temporary file, made with
// O_EXCL, is flushed with fsync before the rename, and its folder after.
TEST_F(OutputFileTest, TheFileIsFlushedBeforeTheRenameAndItsFolderAfter)
{
    RequireAvailable(SlowDriveUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string drive = BackImage('A', 1440, 1);
    CopyBaseBootSector();
    const std::vector<std::string> commands[] = {
        {"V", "A:", "out.dsk"}, {"S", "A:", "out.bsc"}, {"M", "A:", "out.dsk"}, {"N", "default.bsc", "out.dsk"}};
    const std::regex made(R"re(^openat\(.*"(\./vld[0-9A-F]+\.TMP)", O_WRONLY\|O_CREAT\|O_EXCL.* += (\d+)$)re");
    const std::regex renamed(R"re(^rename\("(\./vld[0-9A-F]+\.TMP)", "(out\.[a-z]+)"\) += 0$)re");
    const std::regex folder(R"re(^openat\(AT_FDCWD, "\.", O_RDONLY\|O_CLOEXEC\|O_DIRECTORY\) += (\d+)$)re");
    const std::regex flushed(R"re(^fsync\((\d+)\) += 0$)re");
    for (const auto& command : commands) {
        ASSERT_EQ(RunInShell(drive, command,
                             "strace -o trace.log -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 "
                             "PROGRAM ARGS 2>/dev/null"),
                  0);
        std::ifstream trace(Path("trace.log"));
        // What happens in order: the file made, flushed, renamed, its folder
        // opened and flushed.
        std::vector<std::string> steps;
        std::string file;
        std::string folderFd;
        for (std::string line; std::getline(trace, line);) {
            std::smatch match;
            if (std::regex_match(line, match, made)) {
                file = match[2];
                steps.push_back("made " + std::string(match[1]));
            } else if (std::regex_match(line, match, renamed)) {
                steps.push_back("renamed " + std::string(match[1]) + " " + std::string(match[2]));
            } else if (std::regex_match(line, match, folder)) {
                folderFd = match[1];
                steps.push_back("folder opened");
            } else if (std::regex_match(line, match, flushed)) {
                // The folder may be given the number the file had.
                steps.push_back(match[1] == folderFd ? "folder flushed" : match[1] == file ? "file flushed" : "other flushed");
            }
        }
        ASSERT_EQ(steps.size(), 5u) << command[0];
        const std::string temporary = steps[0].substr(5);
        EXPECT_EQ(steps, (std::vector<std::string>{"made " + temporary, "file flushed",
                                                   "renamed " + temporary + " " + command[2], "folder opened",
                                                   "folder flushed"}))
            << command[0];
        std::filesystem::remove(Path("trace.log"));
    }
}

// A reader that goes away early (| head -1) stops nothing: the command runs
// to its end, the image is complete and no temporary file stays. The drive
// holds half a disk: V reports each sector past its end, long after head
// has gone, and ends with status 2.
TEST_F(OutputFileTest, AReaderThatGoesAwayLeavesACompleteImage)
{
    RequireAvailable(SlowDriveUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string drive = BackImage('A', 720, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 9));
    const int status = RunInShell(drive, {"V", "A:", "game.dsk"},
                                  "strace -o /dev/null -e inject=pread64:delay_enter=3000 PROGRAM ARGS 2>&1 "
                                  "| head -1 >/dev/null; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), DiskPattern(720, 1)) << "a disk of 720 sectors, whole";
    EXPECT_EQ(TemporaryFilesIn(dir.path()), std::vector<std::string>{});
}

// Each user as the permissions have it: the image of another member of a
// shared group, a file in a folder its user may not write, a file of root's
// in a folder with the sticky bit, a file of another user replaced by root.
// Each keeps its owner, group and mode; where the new file could not be given
// them, or could not be put in place, the file is rewritten in place (the
// same inode).
TEST_F(OutputFileTest, AReplacedFileKeepsItsOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the program as other users";
    const std::string drive = BackImage('A', 1440, 1);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    constexpr uid_t kUserA = 4001;
    constexpr uid_t kUserB = 4002;
    constexpr gid_t kShared = 4000;
    const struct {
        const char* what;
        mode_t folderMode;
        gid_t folderGroup;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        uid_t user;
        std::vector<gid_t> groups;
        bool inPlace;
    } cases[] = {
        {"shared group", 02770, kShared, kUserA, kShared, 0660, kUserB, {kShared}, true},
        {"closed folder", 0755, 0, kUserB, kUserB, 0644, kUserB, {}, true},
        {"sticky folder", 01777, 0, 0, 0, 0666, kUserB, {}, true},
        {"root", 0755, 0, kUserA, kShared, 0640, 0, {}, false},
        {"own file", 0700, 0, kUserB, kUserB, 0600, kUserB, {}, false},
    };
    for (const auto& c : cases) {
        const std::string folder = Path(std::string("f-") + c.what);
        std::filesystem::create_directory(folder);
        const std::string image = folder + "/game.dsk";
        WriteFileBytes(image, DiskPattern(1440, 9));
        ASSERT_EQ(chown(image.c_str(), c.fileOwner, c.fileGroup), 0);
        ASSERT_EQ(chmod(image.c_str(), c.fileMode), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderMode == 0700 ? kUserB : 0, c.folderGroup), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = StatusOf(image);
        runner.RunAs(c.user, c.user, c.groups);
        const RunResult result = Run({"V", "A:", std::string("f-") + c.what + "/game.dsk"});
        EXPECT_EQ(result.err, Start() + kVProgress) << c.what;
        EXPECT_EQ(result.status, 0) << c.what;
        EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1)) << c.what;
        const struct stat after = StatusOf(image);
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.what;
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << c.what;
        EXPECT_EQ(TemporaryFilesIn(folder), std::vector<std::string>{}) << c.what;
    }
}

// A small file system in memory, mounted on a folder for the life of a test.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& folder, const std::string& options) : folder_(folder)
    {
        std::filesystem::create_directory(folder);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

// A file rewritten in place, by a user who may not write its folder, on a
// small file system: with room, the same file holds the new image; without,
// the file is byte for byte as it was (room for the new image is reserved
// before its first byte changes) and the complete new image, in the user's
// temporary folder, is named.
TEST_F(OutputFileTest, AFileRewrittenInPlaceStaysOrTheNewImageIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a small file system and run the program as another user";
    constexpr uid_t kNobody = 65534;
    BackImage('A', 1440, 1);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string temporaries = Path("tmp");
    std::filesystem::create_directory(temporaries);
    ASSERT_EQ(chown(temporaries.c_str(), kNobody, kNobody), 0);
    const std::string image = Path("small/game.dsk");
    const Bytes old = Bytes(8192, 7);
    runner.RunAs(kNobody, kNobody);
    const struct {
        const char* what;
        size_t filler;  // bytes that fill the file system
        bool replaced;
    } cases[] = {{"room", 0, true}, {"full", 640 * 1024, false}};
    for (const auto& c : cases) {
        SmallFileSystem small(Path("small"), "size=1m,mode=0755");
        ASSERT_TRUE(small.mounted());
        WriteFileBytes(image, old);
        ASSERT_EQ(chown(image.c_str(), kNobody, kNobody), 0);
        if (c.filler > 0)
            WriteFileBytes(Path("small/filler"), Bytes(c.filler, 0));
        const struct stat before = StatusOf(image);
        const RunResult result = Run({"V", "A:", "small/game.dsk"}, {{"TMPDIR", temporaries}});
        const std::vector<std::string> kept = TemporaryFilesIn(temporaries);
        if (c.replaced) {
            EXPECT_EQ(result.err, Start() + kVProgress) << c.what;
            EXPECT_EQ(result.status, 0) << c.what;
            EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1)) << c.what;
            EXPECT_EQ(StatusOf(image).st_ino, before.st_ino) << c.what;
            EXPECT_EQ(kept, std::vector<std::string>{}) << c.what;
            continue;
        }
        ASSERT_EQ(kept.size(), 1u) << c.what << ": " << result.err;
        const std::string newImage = temporaries + "/" + kept[0];
        EXPECT_EQ(result.err, Start() + kVProgress + "Can't write the new Virtual disk file into small/game.dsk.\n"
                                  + "small/game.dsk: No space left on device\nsmall/game.dsk is as it was; the new "
                                  + "image is in " + newImage + ".\n")
            << c.what;
        EXPECT_EQ(result.status, 2) << c.what;
        EXPECT_EQ(ReadFileBytes(image), old) << c.what;
        EXPECT_EQ(ReadFileBytes(newImage), DiskPattern(1440, 1)) << c.what;
        std::filesystem::remove(newImage);
    }
}

// An image with unread sectors, for a file whose folder its user may not
// write: it cannot be kept beside the file, and stays, named, in the
// user's temporary folder; the file is as it was.
TEST_F(OutputFileTest, AKeptImageThatCannotGoBesideTheFileIsNamed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the program as another user";
    constexpr uid_t kNobody = 65534;
    BackImage('A', 700, 1);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string temporaries = Path("tmp");
    std::filesystem::create_directory(temporaries);
    ASSERT_EQ(chown(temporaries.c_str(), kNobody, kNobody), 0);
    std::filesystem::create_directory(Path("closed"));
    WriteFileBytes(Path("closed/game.dsk"), DiskPattern(1440, 9));
    ASSERT_EQ(chown(Path("closed/game.dsk").c_str(), kNobody, kNobody), 0);
    runner.RunAs(kNobody, kNobody);
    const RunResult result = Run({"V", "A:", "closed/game.dsk"}, {{"TMPDIR", temporaries}});
    const std::vector<std::string> kept = TemporaryFilesIn(temporaries);
    ASSERT_EQ(kept.size(), 1u) << result.err;
    const std::string first = "Can't keep the new Virtual disk file beside closed/game.dsk.\nclosed/game-2.dsk: ";
    const std::string last = "The new image is in " + temporaries + "/" + kept[0] + ".\n";
    EXPECT_NE(result.err.find(first), std::string::npos) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - last.size()), last);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("closed/game.dsk")), DiskPattern(1440, 9));
    Bytes expected = DiskPattern(700, 1);
    expected.resize(737280, 0);
    EXPECT_EQ(ReadFileBytes(temporaries + "/" + kept[0]), expected);
}

// A file of several names is rewritten in place, as the shell's ">" does:
// every name sees the new image.
TEST_F(OutputFileTest, EveryNameOfAFileSeesTheNewImage)
{
    BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 9));
    std::filesystem::create_hard_link(Path("game.dsk"), Path("copy.dsk"));
    const RunResult result = Run({"V", "A:", "game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(result.status, 0);
    for (const char* name : {"game.dsk", "copy.dsk"})
        EXPECT_EQ(ReadFileBytes(Path(name)), DiskPattern(1440, 1)) << name;
    EXPECT_EQ(StatusOf(Path("game.dsk")).st_nlink, 2u);
    EXPECT_EQ(TemporaryFilesIn(dir.path()), std::vector<std::string>{});
}

// An image with unread sectors keeps an existing file as it was and goes
// beside the file that the name reaches, in its folder: through a link into
// another file system too. Its name is written out to the disk: the folder
// is flushed after the rename.
TEST_F(OutputFileTest, AKeptImageGoesBesideTheFileALinkReaches)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount another file system";
    RequireAvailable(SlowDriveUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string drive = BackImage('A', 700, 1);
    SmallFileSystem other(Path("other"), "size=4m");
    ASSERT_TRUE(other.mounted());
    WriteFileBytes(Path("other/game.dsk"), DiskPattern(1440, 9));
    std::filesystem::create_symlink("other/game.dsk", Path("link.dsk"));
    RunInShell(drive, {"V", "A:", "link.dsk"},
               "strace -o trace.log -e trace=openat,fsync,renameat2 PROGRAM ARGS 2>err.log");
    const std::string keptAs = Path("other/game-2.dsk");
    const Bytes err = ReadFileBytes(Path("err.log"));
    const std::string printed(err.begin(), err.end());
    EXPECT_NE(printed.find("link.dsk is kept as it was; the new image is " + keptAs + " and its map "
                           + Path("other/game-2.map") + "."),
              std::string::npos)
        << printed;
    EXPECT_EQ(ReadFileBytes(Path("other/game.dsk")), DiskPattern(1440, 9));
    Bytes expected = DiskPattern(700, 1);
    expected.resize(737280, 0);
    EXPECT_EQ(ReadFileBytes(keptAs), expected);
    EXPECT_EQ(TemporaryFilesIn(Path("other")), std::vector<std::string>{});
    // After the rename to the kept name, its folder opened and flushed.
    std::ifstream trace(Path("trace.log"));
    const std::regex renamed("^renameat2\\(.*\"" + keptAs + "\", RENAME_NOREPLACE\\) += 0$");
    const std::regex folder("^openat\\(AT_FDCWD, \"" + Path("other/") + "\", O_RDONLY\\|O_CLOEXEC\\|O_DIRECTORY\\) += (\\d+)$");
    std::string folderFd;
    bool seenRename = false;
    bool flushed = false;
    for (std::string line; std::getline(trace, line);) {
        std::smatch match;
        if (std::regex_match(line, renamed))
            seenRename = true;
        else if (seenRename && std::regex_match(line, match, folder))
            folderFd = match[1];
        else if (!folderFd.empty() && std::regex_match(line, std::regex("^fsync\\(" + folderFd + "\\) += 0$")))
            flushed = true;
    }
    EXPECT_TRUE(seenRename);
    EXPECT_TRUE(flushed) << "the folder of the kept file is flushed after the rename";
}

// A link stays a link: the file it leads to is replaced, or made where it
// leads to no file yet.
TEST_F(OutputFileTest, ALinkStaysALink)
{
    const std::string drive = BackImage('A', 1440, 1);
    std::filesystem::create_directory(Path("data"));
    WriteFileBytes(Path("data/game.dsk"), DiskPattern(1440, 9));
    std::filesystem::create_symlink("data/game.dsk", Path("link.dsk"));
    std::filesystem::create_symlink("data/new.dsk", Path("dangling.dsk"));
    for (const char* link : {"link.dsk", "dangling.dsk"}) {
        const RunResult result = Run({"V", "A:", link});
        EXPECT_EQ(result.err, Start() + kVProgress) << link;
        EXPECT_EQ(result.status, 0) << link;
        EXPECT_TRUE(std::filesystem::is_symlink(Path(link))) << link;
        EXPECT_EQ(ReadFileBytes(Path(link)), DiskPattern(1440, 1)) << link;
    }
    EXPECT_EQ(ReadFileBytes(Path("data/new.dsk")), DiskPattern(1440, 1));
    EXPECT_EQ(TemporaryFilesIn(Path("data")), std::vector<std::string>{});
}

// With fs.protected_symlinks = 1, root does not follow another user's link
// in a sticky folder that everyone may write: the command fails with the
// system's reason and the file the link leads to is as it was.
TEST_F(OutputFileTest, RootDoesNotFollowAProtectedLink)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to set fs.protected_symlinks";
    const std::string setting = "/proc/sys/fs/protected_symlinks";
    std::string saved;
    std::ifstream(setting) >> saved;
    ASSERT_FALSE(saved.empty());
    const std::string drive = BackImage('A', 1440, 1);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    WriteFileBytes(Path("victim"), Bytes(512, 7));
    ASSERT_EQ(chmod(Path("victim").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("pub"));
    ASSERT_EQ(chmod(Path("pub").c_str(), 01777), 0);
    std::filesystem::create_symlink(Path("victim"), Path("pub/game.dsk"));
    ASSERT_EQ(lchown(Path("pub/game.dsk").c_str(), 4001, 4001), 0);
    std::ofstream(setting) << "1";
    const RunResult result = Run({"V", "A:", "pub/game.dsk"});
    std::ofstream(setting) << saved;
    EXPECT_EQ(result.err, Start() + "Can't open output Virtual disk file\npub/game.dsk: Permission denied\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("victim")), Bytes(512, 7));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("pub/game.dsk")));
    EXPECT_EQ(TemporaryFilesIn(Path("pub")), std::vector<std::string>{});
}

// A new image whose flush fails is a failed write: the command says so,
// the old file stays as it was and no temporary file is left.
TEST_F(OutputFileTest, AFlushThatFailsKeepsTheOldFile)
{
    RequireAvailable(FuseUnavailable(VELDISK_UNFLUSHABLE_FS));
    if (IsSkipped() || HasFailure())
        return;
    BackImage('A', 1440, 1);
    FuseMount folder(Path("mnt"), {VELDISK_UNFLUSHABLE_FS, Path("mnt")});
    ASSERT_TRUE(folder.mounted());
    WriteFileBytes(Path("mnt/game.dsk"), DiskPattern(1440, 9));
    const RunResult result = Run({"V", "A:", "mnt/game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress + "Can't write Virtual disk file.\nmnt/game.dsk: Input/output error\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("mnt/game.dsk")), DiskPattern(1440, 9));
    EXPECT_EQ(TemporaryFilesIn(Path("mnt")), std::vector<std::string>{});
}

}  // namespace
