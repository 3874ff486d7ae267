/*
 * Tests the file helpers on a POSIX system. They cover ReadWholeFile's status for fifos, folders
 * and missing, oversized, growing and memory-starved files, and ReadProblem's messages. They also
 * cover WriteFileAtomic's handling of permissions, links, non-regular targets and leftover
 * temporaries. Each test works in its own temporary folder, created fresh in SetUp and removed in
 * TearDown.
 */
#include "util/Files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "support/MemoryLimit.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs and separate tests out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("vx_files_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Owner rights are added back before removal; the error_code overloads keep cleanup from
    // throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string Read(const fs::path& p) {
    std::string s;
    // The limit is 1 MiB; a failed read is reported with its path, and the test goes on with
    // whatever s holds.
    EXPECT_EQ(ReadWholeFile(p.string(), s, 1 << 20), ReadStatus::Ok) << p;
    return s;
  }
  void Put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  mode_t Mode(const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    // The mask keeps the permission and setuid/setgid/sticky bits and drops the file type, so a
    // regular file with mode 0100644 gives 0644.
    return st.st_mode & 07777;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorting makes comparisons independent of directory order.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

TEST_F(FilesTest, ReadingAFifoOrFolderFailsAtOnce) {
  const fs::path fifo = dir / "CUT.BIC";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  // Without a writer a blocking open would never return.
  auto read = std::async(std::launch::async,
                         [&] { return ReadWholeFile(fifo.string(), bytes, 5); });
  ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "blocked";
  EXPECT_EQ(read.get(), ReadStatus::CannotRead);
  // A folder and a missing path both give CannotRead.
  EXPECT_EQ(ReadWholeFile(dir.string(), bytes, 5), ReadStatus::CannotRead);
  EXPECT_EQ(ReadWholeFile((dir / "missing").string(), bytes, 5), ReadStatus::CannotRead);
  EXPECT_FALSE(IsRegularFile(fifo.string()));
  EXPECT_FALSE(IsRegularFile(dir.string()));
  Put(dir / "A.PIC", "x");
  EXPECT_TRUE(IsRegularFile((dir / "A.PIC").string()));
}

TEST_F(FilesTest, AFileBeyondTheLimitIsRefusedByItsSizeBeforeReading) {
  Put(dir / "A.PIC", "12345");
  std::string bytes = "old";
  // A 5-byte file with limit 5 is accepted, so a size equal to the limit passes; with limit 4 it
  // is refused and the output is emptied.
  EXPECT_EQ(ReadWholeFile((dir / "A.PIC").string(), bytes, 5), ReadStatus::Ok);
  EXPECT_EQ(bytes, "12345");
  EXPECT_EQ(ReadWholeFile((dir / "A.PIC").string(), bytes, 4), ReadStatus::TooLarge);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadProblem(ReadStatus::TooLarge, 4), "larger than 4 bytes");
  // 4 << 20 = 4194304 bytes is reported in MB.
  EXPECT_EQ(ReadProblem(ReadStatus::TooLarge, 4 << 20), "larger than 4 MB");
  EXPECT_EQ(ReadProblem(ReadStatus::CannotRead, 4), "");
  // Sparse, far larger than memory: refused at once, nothing read.
  Put(dir / "HUGE.PIC", "x");
  // The sparse file's size is 64 GiB; the one-second bound shows that the size is checked before
  // any reading.
  fs::resize_file(dir / "HUGE.PIC", 64ull << 30);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadWholeFile((dir / "HUGE.PIC").string(), bytes, 1 << 20), ReadStatus::TooLarge);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(ReadWholeFile((dir / "missing").string(), bytes, 5), ReadStatus::CannotRead);
  const fs::path fifo = dir / "FIFO";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(fifo.string(), bytes, 5), ReadStatus::CannotRead);
}

TEST_F(FilesTest, AFileGrowingPastTheLimitWhileReadIsRefused) {
  // A file of the proc file system gives its size as 0 and then its bytes,
  // as a file written while it is read grows after its size was taken.
  const std::string maps = "/proc/self/maps";
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(maps, bytes, 1 << 20), ReadStatus::Ok);
  ASSERT_GT(bytes.size(), 10u);
  // The stat size of /proc/self/maps is 0, so the limit of 10 can only be caught while reading,
  // and the output is cleared.
  EXPECT_EQ(ReadWholeFile(maps, bytes, 10), ReadStatus::TooLarge);
  EXPECT_EQ(bytes, "");
}

TEST_F(FilesTest, AFileTheFreeMemoryCannotHoldIsRefusedWithoutAnAbort) {
  const std::string big = (dir / "BIG.PIC").string();
  test::WriteSparseFile(big, "x", 1ull << 30);
  std::string bytes = "old";
  {
    // Memory is capped at 64 MiB inside this scope only. The 2 GiB limit lies above the 1 GiB
    // size, so NoMemory rather than TooLarge is expected.
    const test::MemoryLimit limit(64ull << 20);
    EXPECT_EQ(ReadWholeFile(big, bytes, 2ull << 30), ReadStatus::NoMemory);
  }
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadProblem(ReadStatus::NoMemory, 0), "too large for the free memory");
}

TEST_F(FilesTest, SaveKeepsTheFilesPermissions) {
  std::string error;
  // Each file gets its mode before the save, and the same mode must be found on the replaced file.
  for (const mode_t mode : {0600, 0640, 0664}) {
    const fs::path p = dir / ("P" + std::to_string(mode) + ".PIC");
    Put(p, "old");
    chmod(p.c_str(), mode);
    ASSERT_TRUE(WriteFileAtomic(p.string(), "new", error)) << error;
    EXPECT_EQ(Mode(p), mode);
    EXPECT_EQ(Read(p), "new");
  }
}

TEST_F(FilesTest, ANewFileGetsTheUsualPermissions) {
  // With umask 022 a new file is expected at 0644; the old mask is restored right after.
  const mode_t mask = umask(022);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic((dir / "N.PIC").string(), "x", error)) << error;
  umask(mask);
  EXPECT_EQ(Mode(dir / "N.PIC"), 0644u);
}

TEST_F(FilesTest, AWriteProtectedFileIsRefusedAndKept) {
  const fs::path p = dir / "RO.PIC";
  Put(p, "old");
  chmod(p.c_str(), 0444);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(p.string(), "new", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read(p), "old");
  // Only the original name is listed: no temporary is left behind.
  EXPECT_EQ(Names(), std::vector<std::string>{"RO.PIC"});
}

TEST_F(FilesTest, ANonRegularTargetIsRefused) {
  const fs::path fifo = dir / "F.PIC";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(fifo.string(), "new", error));
  // The fifo must still be a fifo, not replaced by a regular file.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(FilesTest, SaveWritesThroughLinksToTheirTarget) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "MOTOR.PIC";
  Put(target, "old");
  chmod(target.c_str(), 0600);
  // The relative link target resolves against the link's folder; the chain of two links must stay
  // links while the final target gets the bytes and keeps 0600.
  fs::create_symlink("real/MOTOR.PIC", dir / "middle.pic");
  fs::create_symlink(dir / "middle.pic", dir / "link.pic");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic((dir / "link.pic").string(), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "link.pic"));
  EXPECT_TRUE(fs::is_symlink(dir / "middle.pic"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Mode(target), 0600u);
  // A dangling link gets its target created.
  fs::create_symlink("real/NEW.PIC", dir / "dangling.pic");
  ASSERT_TRUE(WriteFileAtomic((dir / "dangling.pic").string(), "fresh", error)) << error;
  EXPECT_EQ(Read(dir / "real" / "NEW.PIC"), "fresh");
  // A loop is refused.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  EXPECT_FALSE(WriteFileAtomic((dir / "loop1").string(), "x", error));
}

TEST_F(FilesTest, TemporariesOfAKilledSaveAreRemovedButNotThoseInUse) {
  const fs::path p = dir / "MOTOR.PIC";
  Put(dir / ".MOTOR.PIC.vxsave-abc123", "half");   // a killed save
  Put(dir / ".OTHER.PIC.vxsave-abc123", "other");  // another file's
  Put(dir / ".MOTOR.PIC.vxsave-busy01", "running");
  // A save still running holds its temporary locked.
  const int busy = open((dir / ".MOTOR.PIC.vxsave-busy01").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  // The exclusive flock marks this temporary as in use, so the save must leave it in place.
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(p.string(), "new", error)) << error;
  close(busy);
  const std::vector<std::string> expected = {".MOTOR.PIC.vxsave-busy01", ".OTHER.PIC.vxsave-abc123",
                                             "MOTOR.PIC"};
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Read(p), "new");
}

TEST_F(FilesTest, AFailedSaveLeavesNoTemporary) {
  fs::create_directories(dir / "sub");
  const fs::path p = dir / "sub" / "A.PIC";
  Put(p, "old");
  std::string error;
  // The folder itself is not writable: no temporary can be made.
  chmod((dir / "sub").c_str(), 0500);
  // A user with rights over every folder can still write here, so the test cannot show the
  // failure.
  if (access((dir / "sub").c_str(), W_OK) == 0)
    GTEST_SKIP() << "running with rights over every folder";
  EXPECT_FALSE(WriteFileAtomic(p.string(), "new", error));
  // Rights are restored so the file can be read and TearDown can remove the folder.
  chmod((dir / "sub").c_str(), 0700);
  EXPECT_EQ(Read(p), "old");
}

}  // namespace
}  // namespace vx
