#pragma once
// Runs one program as a child under resource limits and a wall-clock limit,
// and says how it ended: exit status or signal, wall time, peak resident
// memory, what it wrote to standard output and standard error.
// The caller never waits longer than the wall limit (plus a short grace for
// the kill): the child gets its own process group, which is killed whole.
// Not thread-safe: call from one thread (it forks).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildLimits {
  std::uint64_t addressSpaceBytes = 0;  // RLIMIT_AS; 0: none
  std::uint64_t fileSizeBytes = 0;      // RLIMIT_FSIZE (SIGXFSZ ignored: writes fail with EFBIG); 0: none
  int cpuSeconds = 0;                   // RLIMIT_CPU; 0: none
  double wallSeconds = 10;              // then the process group is killed
  // Killed early when it has used no processor time for this long (blocked
  // on a FIFO, say); 0: never. For long surveys, where the wall limit is high.
  double idleSeconds = 0;
};

struct ChildRequest {
  std::vector<std::string> argv;  // argv[0] is the program's path; PATH is not searched
  std::filesystem::path workDir;  // empty: the caller's
  // Environment changes on top of the caller's: set, or removed without a value.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string stdinPath = "/dev/null";
  std::optional<std::string> stdoutPath;  // a file (or device) instead of the streams below
  bool captureStdout = true;              // false: inherited
  bool captureStderr = true;              // false: inherited
  ChildLimits limits;
  std::size_t captureBytes = 1 << 20;  // kept of each captured stream; the rest is read and dropped
};

struct ChildOutcome {
  bool started = false;
  std::string startError;  // why it could not be started
  bool exited = false;     // exited normally: exitCode holds its status
  int exitCode = -1;
  int signal = 0;         // the signal that ended it
  bool timedOut = false;  // killed at the wall limit
  bool stalled = false;   // killed after idleSeconds without processor time
  double wallSeconds = 0;
  double cpuSeconds = 0;
  std::uint64_t peakRssKiB = 0;  // ru_maxrss: includes the few MiB the forked caller had mapped
  std::string out, err;

  // "exit 1", "signal 11 (Segmentation fault)", "killed at the 5 s wall limit" ...
  std::string Ending() const;
  // Ending, wall time and peak memory on one line.
  std::string Summary() const;
};

ChildOutcome RunChild(const ChildRequest& request);
