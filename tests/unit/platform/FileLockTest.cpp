/*
 * Exercises platform::FileLock, an exclusive lock named by a file path, within one process and
 * across processes made with fork. Pipes order the steps between parent and child so each check
 * runs only after the other side has taken, kept or dropped the lock. Each test works in a fresh
 * temporary folder that TearDown removes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/platform/FileLock.h"

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  // Only the folder is created; the lock file does not exist until a lock is taken.
  void SetUp() override {
    char pattern[] = "/tmp/launcher-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/copy.lock";
  }
  // rmdir succeeds only on an empty folder, so tests that make other lock files remove them
  // themselves.
  void TearDown() override {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
  std::string path;
};

// Two FileLock objects in one process exclude each other, and destroying one that holds nothing
// leaves the other's lock in place.
TEST_F(FileLockTest, OneHolderAtATimeWithinAProcess) {
  EXPECT_FALSE(platform::FileLock::IsHeld(path));  // no file yet
  platform::FileLock first;
  platform::FileLock second;
  ASSERT_TRUE(first.TryLock(path));
  EXPECT_TRUE(platform::FileLock::IsHeld(path));
  EXPECT_FALSE(second.TryLock(path));
  EXPECT_FALSE(second.IsLocked());
  // Looking does not take it.
  EXPECT_TRUE(platform::FileLock::IsHeld(path));
  first.Release();
  EXPECT_FALSE(platform::FileLock::IsHeld(path));
  EXPECT_TRUE(second.TryLock(path));
  { platform::FileLock third; }
  EXPECT_TRUE(second.IsLocked());
}

TEST_F(FileLockTest, ANewLockReleasesTheOldOne) {
  const std::string other = folder + "/other.lock";
  platform::FileLock lock;
  ASSERT_TRUE(lock.TryLock(path));
  // Locking a second path through the same object drops the first.
  ASSERT_TRUE(lock.TryLock(other));
  EXPECT_FALSE(platform::FileLock::IsHeld(path));
  EXPECT_TRUE(platform::FileLock::IsHeld(other));
  lock.Release();
  unlink(other.c_str());
}

TEST_F(FileLockTest, AKilledHolderLeavesNoStaleLock) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::FileLock held;
    // The result goes back so the parent can stop with a failure instead of testing a lock the
    // child never got.
    const char taken = held.TryLock(path) ? 1 : 0;
    (void)!write(ready[1], &taken, 1);
    // Keeps the child alive, holding the lock, until SIGKILL.
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  ASSERT_EQ(taken, 1);
  platform::FileLock mine;
  EXPECT_TRUE(platform::FileLock::IsHeld(path));
  EXPECT_FALSE(mine.TryLock(path));
  kill(child, SIGKILL);
  int status = 0;
  // Reaping the child before the check means it has fully ended and its open files are closed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(platform::FileLock::IsHeld(path));
  EXPECT_TRUE(mine.TryLock(path));
}

TEST_F(FileLockTest, AWaitingCopyTakesTheLockWhenItsHolderEnds) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child's copy of the write end must be closed, or its own read would never see
    // end-of-file.
    close(release[1]);
    platform::FileLock held;
    const char taken = held.TryLock(path) ? 1 : 0;
    (void)!write(ready[1], &taken, 1);
    char any;
    (void)!read(release[0], &any, 1);
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 1);
  platform::FileLock waiting;
  // 50 ms is too short while the child holds the lock; once the release pipe closes, the child
  // reads end-of-file and exits, and the 20000 ms wait succeeds as soon as its lock goes.
  EXPECT_FALSE(waiting.LockWithin(path, 50));
  // The holder ends while the other waits (a restarting copy handing over its slot).
  close(release[1]);
  EXPECT_TRUE(waiting.LockWithin(path, 20000));
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
}

TEST_F(FileLockTest, NotInheritedByStartedPrograms) {
  platform::FileLock lock;
  ASSERT_TRUE(lock.TryLock(path));
  // A program started by the holder (the restarted copy) must not keep the lock alive. The
  // close-on-exec pipe's end tells when the exec has happened.
  int execed[2];
  ASSERT_EQ(pipe2(execed, O_CLOEXEC), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(execed[1]);
  char any;
  // read returns 0 only when every write end is closed; the parent closed its own and the child's
  // closes on exec, so the lock is released only after sleep is running.
  ASSERT_EQ(read(execed[0], &any, 1), 0);
  close(execed[0]);
  lock.Release();
  // The still-running sleep must not keep the lock alive.
  EXPECT_FALSE(platform::FileLock::IsHeld(path));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace
