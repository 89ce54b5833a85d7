/*
 * Runs one program as a watched child process and reports how it ended. RunChild prepares argv,
 * the environment, the standard streams and the resource limits before fork, so that BecomeChild
 * only makes async-signal-safe calls before execve. A close-on-exec report pipe brings a {step,
 * errno} pair back if setup or exec fails. The parent polls the captured pipes every 20 ms,
 * watches for exit without reaping, and stops the run at the wall limit or when the child's CPU
 * ticks stop moving for idleSeconds. It then kills the process group, reaps with wait4 for usage
 * figures, drains the pipes and fills ChildOutcome, which Ending and Summary turn into text.
 */
#include "child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Owns one descriptor, with -1 meaning none, and closes it on destruction or Reset. Copying is
// deleted so that two owners never close the same number.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A FIFO without a peer would block open(): open without blocking, then
// hand the child an ordinary blocking descriptor.
int OpenForChild(const std::string& path, int flags) {
  // O_CLOEXEC keeps this copy out of the exec'd program; the child receives the descriptor through
  // dup2, and the new descriptor dup2 makes does not have that flag.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Copies the parent's environment minus every name listed in request.env, then appends the listed
// names that have a value. A name paired with an empty optional is therefore removed: {PATH=/bin,
// HOME unset} replaces PATH and drops HOME.
std::vector<std::string> ChildEnvironment(const ChildRequest& request) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry = *e;
    // An entry without '=' uses its whole text as the name.
    const std::string_view name = entry.substr(0, entry.find('='));
    const bool changed =
        std::any_of(request.env.begin(), request.env.end(), [&](const auto& change) { return change.first == name; });
    if (!changed) env.emplace_back(entry);
  }
  for (const auto& [name, value] : request.env)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

// The hard limit bounds what an unprivileged child may ask for.
rlimit LimitOf(int resource, std::uint64_t soft, std::uint64_t hard) {
  rlimit current{};
  ::getrlimit(resource, &current);
  rlimit r{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
  // With a finite hard limit, both values are clamped to it: asking for 8 GiB under a 4 GiB hard
  // limit yields 4 GiB soft and 4 GiB hard.
  if (current.rlim_max != RLIM_INFINITY) {
    r.rlim_max = std::min(r.rlim_max, current.rlim_max);
    r.rlim_cur = std::min(r.rlim_cur, r.rlim_max);
  }
  return r;
}

// Step codes start at 1 and travel through the report pipe; StepName turns them back into text.
enum ChildStep : int { kStepDup = 1, kStepChdir, kStepLimit, kStepExec };

// Between fork and exec: async-signal-safe calls only. A failing step is
// reported as {step, errno} through `report` (closed on exec).
[[noreturn]] void BecomeChild(char* const* argv, char* const* envp, const char* workDir, const int (&fds)[3],
                              const rlimit* limits, const int* resources, int limitCount, bool ignoreXfsz, int report) {
  ::setpgid(0, 0);
  // A blocked signal mask and ignored signals both survive exec, so they are reset here to give
  // the program default behaviour.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGXCPU}) ::sigaction(sig, &dfl, nullptr);
  // With a file-size limit, SIGXFSZ is ignored, so an oversized write fails with EFBIG instead of
  // killing the child.
  struct sigaction xfsz {};
  xfsz.sa_handler = ignoreXfsz ? SIG_IGN : SIG_DFL;
  ::sigaction(SIGXFSZ, &xfsz, nullptr);
  // The eight-byte pair goes out in one write, below PIPE_BUF, so the parent reads it whole. _exit
  // skips any atexit work copied from the parent.
  auto fail = [report](int step) {
    const int message[2] = {step, errno};
    [[maybe_unused]] const ssize_t n = ::write(report, message, sizeof message);
    ::_exit(127);
  };
  for (int target = 0; target < 3; ++target) {
    if (fds[target] < 0) continue;
    // A descriptor already in its target slot still has O_CLOEXEC from open or pipe2. dup2 onto
    // itself would leave that flag set, so the flag is cleared directly instead.
    if (fds[target] == target) {
      if (::fcntl(target, F_SETFD, 0) != 0) fail(kStepDup);
    } else if (::dup2(fds[target], target) < 0) {
      fail(kStepDup);
    }
  }
  if (workDir != nullptr && ::chdir(workDir) != 0) fail(kStepChdir);
  for (int i = 0; i < limitCount; ++i)
    if (::setrlimit(resources[i], &limits[i]) != 0) fail(kStepLimit);
  ::execve(argv[0], argv, envp);
  fail(kStepExec);
  ::_exit(127);
}

// utime + stime of a live process, in clock ticks; -1 when unknown.
long long CpuTicks(pid_t pid) {
  // The command name in /proc stat may contain spaces or ')', so parsing starts after the last
  // ')'. Skipping ") " lands on field 3. An unreadable or vanished entry gives -1.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long long utime = -1, stime = -1;
  // Fields after the command name start at 3 (state); utime and stime are 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::atoll(field.c_str());
    if (index == 15) stime = std::atoll(field.c_str());
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// Reads what is there; false at end of stream or on error.
bool ReadSome(int fd, std::string& into, std::size_t keep) {
  // Drains a nonblocking descriptor, keeping at most keep bytes in into and dropping the rest, so
  // a chatty child cannot grow the parent's memory.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      const std::size_t room = keep > into.size() ? keep - into.size() : 0;
      into.append(buf, std::min(room, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // True only on EAGAIN, meaning more may come later. End of stream or a real error returns
    // false, and the caller then closes the descriptor.
    return n < 0 && errno == EAGAIN;
  }
}

const char* StepName(int step) {
  switch (step) {
    case kStepDup:
      return "redirecting standard streams";
    case kStepChdir:
      return "changing to the working folder";
    case kStepLimit:
      return "setting a resource limit";
    default:
      return "exec";
  }
}

}  // namespace

// The first matching reason wins, in the order not started, wall kill, stall kill, signal, exit. A
// kill by the parent is reported ahead of whatever status the child left.
std::string ChildOutcome::Ending() const {
  char text[200];
  if (!started)
    std::snprintf(text, sizeof text, "not started: %s", startError.c_str());
  else if (timedOut)
    std::snprintf(text, sizeof text, "killed at the wall limit");
  else if (stalled)
    std::snprintf(text, sizeof text, "killed: blocked, no processor time used");
  else if (!exited)
    std::snprintf(text, sizeof text, "signal %d (%s)", signal, ::strsignal(signal));
  else
    std::snprintf(text, sizeof text, "exit %d", exitCode);
  return text;
}

std::string ChildOutcome::Summary() const {
  if (!started) return Ending();
  char text[300];
  // peakRssKiB / 1024 gives MiB: 51200 KiB prints as 50.0 MiB.
  std::snprintf(text, sizeof text, "%s after %.2f s (cpu %.2f s), peak RSS %.1f MiB", Ending().c_str(), wallSeconds,
                cpuSeconds, static_cast<double>(peakRssKiB) / 1024.0);
  return text;
}

ChildOutcome RunChild(const ChildRequest& request) {
  ChildOutcome outcome;
  if (request.argv.empty()) {
    outcome.startError = "no program given";
    return outcome;
  }
  // Everything the child needs is prepared before fork.
  std::vector<std::string> argvText = request.argv, envText = ChildEnvironment(request);
  std::vector<char*> argv, envp;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  // An empty workDir becomes nullptr, and the child then stays in the parent's folder.
  const std::string workDir = request.workDir.string();

  // Standard input must open. Standard output goes to a file or a capture pipe; with neither,
  // fds[1] stays -1 and the child inherits the parent's. Standard error is handled the same way.
  Fd in(OpenForChild(request.stdinPath, O_RDONLY));
  if (in.Get() < 0) {
    outcome.startError = "cannot open " + request.stdinPath + " for standard input: " + std::strerror(errno);
    return outcome;
  }
  Fd out, outRead, errWrite, errRead, reportRead, reportWrite;
  int pipeFds[2];
  if (request.stdoutPath) {
    out.Reset(OpenForChild(*request.stdoutPath, O_WRONLY | O_CREAT | O_TRUNC));
    if (out.Get() < 0) {
      outcome.startError = "cannot open " + *request.stdoutPath + " for standard output: " + std::strerror(errno);
      return outcome;
    }
  } else if (request.captureStdout && ::pipe2(pipeFds, O_CLOEXEC) == 0) {
    outRead.Reset(pipeFds[0]);
    out.Reset(pipeFds[1]);
  }
  if (request.captureStderr && ::pipe2(pipeFds, O_CLOEXEC) == 0) {
    errRead.Reset(pipeFds[0]);
    errWrite.Reset(pipeFds[1]);
  }
  // The report pipe is always made. Its write end closes on a successful exec, so the parent then
  // sees end of stream with no bytes.
  if (::pipe2(pipeFds, O_CLOEXEC) == 0) {
    reportRead.Reset(pipeFds[0]);
    reportWrite.Reset(pipeFds[1]);
  }
  if ((!request.stdoutPath && request.captureStdout && outRead.Get() < 0) ||
      (request.captureStderr && errRead.Get() < 0) || reportRead.Get() < 0) {
    outcome.startError = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }

  const ChildLimits& lim = request.limits;
  rlimit limits[3];
  int resources[3];
  int limitCount = 0;
  if (lim.addressSpaceBytes > 0) {
    resources[limitCount] = RLIMIT_AS;
    limits[limitCount++] = LimitOf(RLIMIT_AS, lim.addressSpaceBytes, lim.addressSpaceBytes);
  }
  if (lim.fileSizeBytes > 0) {
    resources[limitCount] = RLIMIT_FSIZE;
    limits[limitCount++] = LimitOf(RLIMIT_FSIZE, lim.fileSizeBytes, lim.fileSizeBytes);
  }
  if (lim.cpuSeconds > 0) {
    // SIGXCPU at the soft limit, SIGKILL a second later.
    resources[limitCount] = RLIMIT_CPU;
    limits[limitCount++] = LimitOf(RLIMIT_CPU, lim.cpuSeconds, lim.cpuSeconds + 1);
  }
  const int fds[3] = {in.Get(), out.Get(), request.captureStderr ? errWrite.Get() : -1};

  std::fflush(nullptr);  // nothing buffered may be written twice
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    outcome.startError = std::string("fork: ") + std::strerror(errno);
    return outcome;
  }
  if (pid == 0)
    BecomeChild(argv.data(), envp.data(), workDir.empty() ? nullptr : workDir.c_str(), fds, limits, resources,
                limitCount, lim.fileSizeBytes > 0, reportWrite.Get());
  ::setpgid(pid, pid);  // as the child does: whichever runs first
  // The parent drops its copies of the child's ends; while it held the write ends, the pipes would
  // never reach end of stream.
  in.Close();
  out.Close();
  errWrite.Close();
  reportWrite.Close();
  // The read ends become nonblocking so that ReadSome stops at EAGAIN instead of waiting.
  for (const Fd* fd : {&outRead, &errRead, &reportRead})
    if (fd->Get() >= 0) ::fcntl(fd->Get(), F_SETFL, ::fcntl(fd->Get(), F_GETFL) | O_NONBLOCK);

  std::string report;
  bool ended = false;
  long long lastTicks = -1;
  Clock::time_point lastBusy = start, lastSample = start;
  // Each pass waits up to 20 ms for output, reads what arrived, then checks for exit, the wall
  // limit and CPU progress. A descriptor that was closed drops out of the next poll set.
  while (!ended) {
    pollfd polled[3];
    Fd* owners[3];
    nfds_t n = 0;
    for (Fd* fd : {&outRead, &errRead, &reportRead})
      if (fd->Get() >= 0) {
        polled[n] = {fd->Get(), POLLIN, 0};
        owners[n++] = fd;
      }
    ::poll(polled, n, 20);
    for (nfds_t i = 0; i < n; ++i) {
      if (polled[i].revents == 0) continue;
      std::string& into = owners[i] == &outRead ? outcome.out : owners[i] == &errRead ? outcome.err : report;
      if (!ReadSome(owners[i]->Get(), into, request.captureBytes)) owners[i]->Close();
    }
    siginfo_t info{};
    // Seen without reaping: the process group cannot vanish and be reused
    // before the strays in it are killed below.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
      ended = true;
      break;
    }
    const Clock::time_point now = Clock::now();
    // The wall limit is checked on every pass and has no zero-means-off case, unlike idleSeconds.
    if (SecondsSince(start) >= lim.wallSeconds) {
      outcome.timedOut = true;
      break;
    }
    // Ticks are sampled every 250 ms. If they stay unchanged for idleSeconds, for example about 8
    // samples when idleSeconds is 2, the child is treated as blocked.
    if (lim.idleSeconds > 0 && now - lastSample >= std::chrono::milliseconds(250)) {
      lastSample = now;
      const long long ticks = CpuTicks(pid);
      if (ticks != lastTicks) {
        lastTicks = ticks;
        lastBusy = now;
      } else if (std::chrono::duration<double>(now - lastBusy).count() >= lim.idleSeconds) {
        outcome.stalled = true;
        break;
      }
    }
  }
  // Killing the group also reaches any processes the program started; the pid itself is killed in
  // case it left the group.
  outcome.wallSeconds = SecondsSince(start);
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);

  int status = 0;
  rusage usage{};
  bool reaped = false;
  // SIGKILL cannot be ignored; the grace only covers a process stuck in the kernel.
  for (const Clock::time_point killedAt = Clock::now(); SecondsSince(killedAt) < 5;) {
    // wait4 both reaps the child and gives its resource usage.
    const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
    if (r == pid) {
      reaped = true;
      break;
    }
    if (r < 0 && errno != EINTR) break;
    ::usleep(2000);
  }
  // A last drain picks up output written between the final poll and the kill.
  for (Fd* fd : {&outRead, &errRead, &reportRead})
    if (fd->Get() >= 0)
      ReadSome(fd->Get(), fd == &outRead ? outcome.out : fd == &errRead ? outcome.err : report, request.captureBytes);

  // A full pair means a setup step or exec failed in the child, so started stays false.
  if (report.size() >= 2 * sizeof(int)) {
    int message[2];
    std::memcpy(message, report.data(), sizeof message);
    outcome.startError =
        std::string(StepName(message[0])) + " failed for " + request.argv[0] + ": " + std::strerror(message[1]);
    return outcome;
  }
  outcome.started = true;
  if (!reaped) {
    outcome.startError = "the child could not be reaped after SIGKILL";
    return outcome;
  }
  // ru_maxrss is counted in KiB on Linux.
  outcome.peakRssKiB = static_cast<std::uint64_t>(usage.ru_maxrss);
  // User and system time, with seconds and microseconds summed separately.
  outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status)) {
    // An exit that arrives after the parent's own kill decision is not shown as exited, so Ending
    // reports the kill reason.
    outcome.exited = !outcome.timedOut && !outcome.stalled;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}
