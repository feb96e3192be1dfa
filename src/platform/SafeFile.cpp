#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

std::string Reason() { return std::strerror(errno); }

// Closes the descriptor (and so drops its lock) when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Hands the descriptor over without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int Get() const { return fd_; }
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Takes the lock, waiting at most kLockWaitMs. False when the wait ran out or the file
// system does not lock; the caller goes on without the lock.
bool LockWithin(int fd, int operation) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::milliseconds(kLockWaitMs);
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the file under path for reading with the lock taken. When another writer renamed a
// new file into place while this one waited, the new file is opened and locked instead.
// Returns an invalid Fd (errno set) when nothing can be opened.
int OpenLocked(const std::string& path, int operation, struct stat& st) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Ok()) return -1;
    const bool locked = LockWithin(fd.Get(), operation);
    if (::fstat(fd.Get(), &st) != 0) return -1;
    struct stat now;
    if (!locked || (::stat(path.c_str(), &now) == 0 && SameFile(now, st))) return fd.Release();
  }
  // The name keeps changing under us: go on with the file it names now, unlocked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Copies the old file's bytes from offset on to the end of out.
bool CopyTail(int from, off_t offset, int out) {
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(out, buffer, size_t(n))) return false;
    offset += n;
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

FileRead ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                       std::string& error) {
  out.clear();
  struct stat st;
  Fd fd(OpenLocked(path, LOCK_SH, st));
  if (!fd.Ok()) {
    if (errno == ENOENT) return FileRead::Missing;
    error = Reason();
    return FileRead::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return FileRead::Failed;
  }
  out.resize(maxBytes);
  size_t got = 0;
  while (got < maxBytes) {
    const ssize_t n = ::read(fd.Get(), out.data() + got, maxBytes - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason();
      out.clear();
      return FileRead::Failed;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  out.resize(got);
  return FileRead::Ok;
}

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, bool keepTail,
                 std::string& error) {
  // The old file, locked for the whole replacement so that two savers take turns.
  struct stat old {};
  Fd oldFd(OpenLocked(path, LOCK_EX, old));
  if (!oldFd.Ok() && errno != ENOENT) {
    error = Reason();
    return false;
  }
  if (oldFd.Ok() && !S_ISREG(old.st_mode)) {
    error = std::strerror(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    return false;
  }

  const std::string temp = path + ".new." + std::to_string(::getpid());
  const mode_t mode = oldFd.Ok() ? (old.st_mode & 07777) : 0666;
  ::unlink(temp.c_str());  // left over from a save that crashed in a process of this number
  Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!out.Ok()) {
    error = Reason();
    return false;
  }
  bool ok = WriteAll(out.Get(), bytes.data(), bytes.size());
  if (ok && keepTail && oldFd.Ok() && old.st_size > off_t(bytes.size()))
    ok = CopyTail(oldFd.Get(), off_t(bytes.size()), out.Get());
  if (ok && oldFd.Ok()) ok = ::fchmod(out.Get(), mode) == 0;
  if (ok) ok = ::fsync(out.Get()) == 0;
  // Closed here, so that a failure to close (a delayed write error) counts too.
  if (ok) ok = ::close(out.Release()) == 0;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    error = Reason();
    out.Reset();
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  Fd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Ok()) ::fsync(folder.Get());
  return true;
}

}  // namespace platform
