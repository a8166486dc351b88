#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/FileLock.h"

namespace platform {

namespace {

// flock() locks belong to the open file description: another open() of the same file, in this
// process or another, conflicts, and the kernel drops the lock when the last descriptor closes.
int OpenLockFile(const std::string& path, bool create) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool TryFlock(int fd) {
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

}  // namespace

FileLock::~FileLock() { Release(); }

bool FileLock::TryLock(const std::string& path) { return LockWithin(path, 0); }

bool FileLock::LockWithin(const std::string& path, int waitMs) {
  Release();
  const int opened = OpenLockFile(path, true);
  if (opened < 0) return false;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!TryFlock(opened)) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long elapsedMs =
        (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (errno != EWOULDBLOCK || elapsedMs >= waitMs) {
      close(opened);
      return false;
    }
    // The holder is ending (a copy handing its slot to its successor): look again shortly.
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  fd = opened;
  return true;
}

void FileLock::Release() {
  if (fd < 0) return;
  close(fd);
  fd = -1;
}

bool FileLock::IsHeld(const std::string& path) {
  const int probe = OpenLockFile(path, false);
  if (probe < 0) return false;
  const bool free = TryFlock(probe);
  close(probe);
  return !free;
}

}  // namespace platform
