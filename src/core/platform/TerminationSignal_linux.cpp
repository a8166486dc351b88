/*
 * Turns SIGTERM and SIGINT into state the rest of the program can poll or wait on: a flag, a
 * non-blocking self-pipe whose read end can be watched, and an optional deadline thread that ends
 * the process a grace period after a request. The handler is installed only by
 * TerminationRequestHandle, so signals are not caught before it runs. TakeTerminationRequests
 * empties the pipe but leaves the flag set.
 */
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/platform/TerminationSignal.h"

namespace platform {
namespace {

int pipeEnds[2] = {-1, -1};
int deadlineEnds[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

void OnTerminationSignal(int /*signal*/) {
  // The handler's write calls may change errno under the code it interrupted, so errno is put
  // back.
  const int saved = errno;
  requested = 1;
  const char byte = 1;
  // A full pipe already holds a pending request.
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  if (deadlineEnds[1] >= 0) {
    [[maybe_unused]] const ssize_t armed = write(deadlineEnds[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

int TerminationRequestHandle() {
  if (pipeEnds[0] >= 0) return pipeEnds[0];
  // On failure both ends are reset to -1 and no handler is installed, so a later call tries again.
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeEnds[0] = pipeEnds[1] = -1;
    return -1;
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  return pipeEnds[0];
}

void TakeTerminationRequests() {
  if (pipeEnds[0] < 0) return;
  char buffer[64];
  // The read end is non-blocking, so this stops once the pipe is empty instead of waiting.
  while (read(pipeEnds[0], buffer, sizeof buffer) > 0) {
  }
}

bool TerminationRequested() { return requested != 0; }

void EnforceTerminationDeadline(int graceMs, int exitCode) {
  // Only the first call sets up a deadline; later calls keep its grace period and exit code.
  if (deadlineEnds[0] >= 0) return;
  // The write end is non-blocking (the signal handler must never block); the read end blocks.
  if (pipe2(deadlineEnds, O_CLOEXEC) != 0) {
    deadlineEnds[0] = deadlineEnds[1] = -1;
    return;
  }
  fcntl(deadlineEnds[1], F_SETFL, O_NONBLOCK);
  const int readEnd = deadlineEnds[0];
  // The thread blocks until the handler writes a byte, sleeps out the grace period, then calls
  // _exit, which skips destructors and atexit work.
  std::thread([readEnd, graceMs, exitCode] {
    char byte = 0;
    while (read(readEnd, &byte, 1) < 0 && errno == EINTR) {
    }
    // Example: graceMs 2500 gives 2 s and 500000000 ns; nanosleep resumes from the time left after
    // an interruption.
    timespec grace{graceMs / 1000, (graceMs % 1000) * 1000000L};
    while (nanosleep(&grace, &grace) != 0 && errno == EINTR) {
    }
    _exit(exitCode);
  }).detach();
  // A request that came before the watch began still counts.
  if (requested) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t armed = write(deadlineEnds[1], &byte, 1);
  }
}

}  // namespace platform
