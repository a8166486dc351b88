#pragma once
// An exclusive lock on a file that lasts while the process holds it: released by Release, by the
// object's end, or by the process's end however it ends (a killed holder leaves no stale lock).
// Not inherited by programs the process starts.
#include <string>

namespace platform {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock on `path` (made, owner-only, when missing) unless another holder has it,
  // this process's other locks included. Releases any lock held before.
  bool TryLock(const std::string& path);
  // As TryLock, waiting up to `waitMs` for another holder to let go.
  bool LockWithin(const std::string& path, int waitMs);
  bool IsLocked() const { return fd >= 0; }
  void Release();

  // Whether some holder has the lock on `path` now; false when the file does not exist.
  static bool IsHeld(const std::string& path);

 private:
  int fd = -1;
};

}  // namespace platform
