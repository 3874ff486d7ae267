/*
 * Saves files by writing a temporary beside the link-resolved target, locking it, syncing it and
 * renaming it over the target, so readers see either the old or the new file.
 * RemoveStaleTemporaries clears temporaries that no running save still holds locked. Reads open
 * without blocking, refuse anything but regular files, and stop at a byte limit both before and
 * during the read. ReadProblem turns a read status into the text a message adds.
 */
#include "util/Files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// A temporary is named "." + base + this mark + the six characters mkostemp fills in.
constexpr const char* kTempMark = ".vxsave-";
// Hops ResolveLinks follows before it treats the chain as a loop.
constexpr int kMaxLinks = 40;

// "/d/f" gives "/d", "/f" gives "/", and "f" gives ".".
std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes temporaries ".NAME.vxsave-XXXXXX" that no running save holds
// locked: a save that was killed leaves its temporary behind.
void RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = "." + base + kTempMark;
  const std::string folder = dir + "/";
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    // Only names exactly six characters longer than the prefix match, since those are the
    // characters mkostemp fills in.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string full = folder + name;
    // O_NOFOLLOW skips a link carrying the name, and O_NONBLOCK keeps a FIFO from stalling the
    // scan.
    const int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct stat now {};
    // Saves hold LOCK_EX until their rename, so a non-blocking lock that succeeds means no live
    // save owns the file; the final lstat checks that the name still points at the checked inode,
    // so unlink cannot hit a file renamed in since.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(full.c_str(), &now) == 0 &&
        now.st_ino == st.st_ino && now.st_dev == st.st_dev)
      unlink(full.c_str());
    close(fd);
  }
  closedir(d);
}

// Retries partial writes and EINTR; false with errno left from the failed write.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ResolveLinks(const std::string& path) {
  std::string at = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char buf[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), buf, sizeof buf - 1);
    if (n < 0) return at;
    std::string target(buf, static_cast<std::size_t>(n));
    // A relative target counts from the link's folder: "/d/l" pointing to "x" becomes "/d/x".
    if (target.empty() || target[0] != '/') target.insert(0, DirOf(at) + "/");
    at = std::move(target);
  }
  // Still a link after kMaxLinks hops: empty signals a loop, which WriteFileAtomic reports as
  // ELOOP.
  return {};
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string target = ResolveLinks(path);
  if (target.empty()) {
    error = std::strerror(ELOOP);
    return false;
  }
  struct stat old {};
  // Any stat failure counts as a new file.
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) {
      error = "not a regular file";
      return false;
    }
    // Renaming over it would succeed in a writable folder; the file's own
    // protection is what the user set (also for root, whom access() lets by).
    if (access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0) {
      error = "write-protected";
      return false;
    }
  }
  const std::string dir = DirOf(target);
  const std::string base = BaseOf(target);
  // Runs before this save makes its own temporary, which its lock then shields from other saves'
  // clean-up.
  RemoveStaleTemporaries(dir, base);

  int fd = -1;
  const std::string pattern = dir + "/." + base + kTempMark + "XXXXXX";
  std::string tmp;
  // mkostemp failing ends the save at once; only a temporary unlinked before the lock (st_nlink 0)
  // is retried, at most three times.
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    tmp = pattern;
    fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    // Held until the rename, so another save's clean-up leaves it alone;
    // if one removed it before the lock was taken, start again.
    struct stat st {};
    if (flock(fd, LOCK_EX) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    error = "no temporary file";
    return false;
  }
  // On any later failure the temporary goes and the target stays untouched.
  auto fail = [&](int err) {
    error = std::strerror(err);
    close(fd);
    unlink(tmp.c_str());
    return false;
  };
  if (exists) {
    // Owner first: changing it may clear the set-id bits that fchmod then restores.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      // Best effort: only a privileged user may give a file away.
      [[maybe_unused]] const int kept = fchown(fd, old.st_uid, old.st_gid);
    }
    // 07777 keeps the set-id and sticky bits along with the permissions.
    if (fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
  } else {
    // umask can only be read by setting it, so it is put back at once; umask 022 gives the new
    // file 0644 instead of the 0600 mkostemp creates with.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
  }
  // Syncing before the rename means the name never points to a file whose contents are not yet on
  // disk.
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) return fail(errno);
  if (std::rename(tmp.c_str(), target.c_str()) != 0) return fail(errno);
  // Closing after the rename is what releases the lock.
  close(fd);
  return true;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
  bytes.clear();
  // Non-blocking open: a FIFO would otherwise wait for a writer for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ReadStatus::CannotRead;
  // On failure the swap frees the buffer's memory as well as emptying it.
  auto end = [fd, &bytes](ReadStatus status) {
    close(fd);
    if (status != ReadStatus::Ok) std::string().swap(bytes);
    return status;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return end(ReadStatus::CannotRead);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes) return end(ReadStatus::TooLarge);
  // Blocking reads again once the file is known to be regular.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  try {
    // One allocation of the size the file has; it grows only if the file does.
    bytes.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        return end(ReadStatus::CannotRead);
      }
      if (n == 0) return end(ReadStatus::Ok);
      // Compared against what is still allowed, which cannot underflow since bytes never exceeds
      // maxBytes: with a limit of 10, 8 bytes held and 3 read, the result is TooLarge.
      if (static_cast<std::uint64_t>(n) > maxBytes - bytes.size()) return end(ReadStatus::TooLarge);
      bytes.append(buf, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    return end(ReadStatus::NoMemory);
  } catch (const std::length_error&) {
    return end(ReadStatus::NoMemory);
  }
}

// 4194304 gives "larger than 4 MB", 1000 gives "larger than 1000 bytes"; the division truncates,
// so 1.5 MB shows as 1 MB. Ok and CannotRead give an empty text.
std::string ReadProblem(ReadStatus status, std::uint64_t maxBytes) {
  if (status == ReadStatus::NoMemory) return "too large for the free memory";
  if (status != ReadStatus::TooLarge) return {};
  constexpr std::uint64_t kMB = 1 << 20;
  if (maxBytes < kMB) return "larger than " + std::to_string(maxBytes) + " bytes";
  return "larger than " + std::to_string(maxBytes / kMB) + " MB";
}

}  // namespace vx
