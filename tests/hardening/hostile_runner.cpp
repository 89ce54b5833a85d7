// hostile_runner: runs one program under resource limits and a wall-clock
// limit and prints how it ended, its wall time and its peak memory.
// The test table uses the same code (child_run.h); this is for trying a
// single input by hand.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "child_run.h"

namespace {

// Returned when the outcome says the program never started, and through Usage for any malformed
// command line.
constexpr int kRunnerFailed = 125;  // as timeout(1): the runner itself could not do its job
// Returned whenever the outcome reports a timeout or a stall, whatever status the program itself
// might have had.
constexpr int kKilled = 124;        // killed at the wall limit, or blocked

int Usage() {
  std::fprintf(stderr,
               "usage: hostile_runner [OPTION...] [--] PROGRAM [ARGUMENT...]\n"
               "  --as BYTES        address-space limit (RLIMIT_AS); suffixes K M G\n"
               "  --fsize BYTES     file-size limit (RLIMIT_FSIZE); writes beyond it fail with EFBIG\n"
               "  --cpu SECONDS     processor-time limit (RLIMIT_CPU)\n"
               "  --timeout SECONDS wall-clock limit, then the process group is killed (default 10)\n"
               "  --idle SECONDS    kill when no processor time was used for this long\n"
               "  --stdin FILE      standard input (default /dev/null)\n"
               "  --stdout FILE     standard output (e.g. /dev/full)\n"
               "  --env NAME=VALUE  set a variable; --unset NAME removes one\n"
               "  --cd FOLDER       working folder\n"
               "Prints one line on standard error; exits with the program's status, 128 + signal,\n"
               "124 when killed at a limit, 125 when the program could not be run.\n");
  return kRunnerFailed;
}

// strtod accepts fractions and exponents, so "1.5M" gives 1.5 × 1048576 = 1572864 bytes. Only an
// empty suffix or a single K, M or G in either case is allowed, so "10MB" is refused. The product
// is truncated toward zero by the cast.
bool ParseBytes(std::string_view text, std::uint64_t& bytes) {
  char* end = nullptr;
  const std::string s(text);
  const double v = std::strtod(s.c_str(), &end);
  // end equal to the start means strtod read no number at all, as with "M" or "".
  if (end == s.c_str() || v < 0) return false;
  double scale = 1;
  const std::string_view suffix(end);
  if (suffix == "K" || suffix == "k")
    scale = 1024.0;
  else if (suffix == "M" || suffix == "m")
    scale = 1024.0 * 1024;
  else if (suffix == "G" || suffix == "g")
    scale = 1024.0 * 1024 * 1024;
  else if (!suffix.empty())
    return false;
  bytes = static_cast<std::uint64_t>(v * scale);
  return true;
}

// Unlike ParseBytes it takes no suffix: "2.5" passes, while "2s" and "-1" fail. seconds is written
// even on failure, which main ignores because it then leaves through Usage.
bool ParseSeconds(std::string_view text, double& seconds) {
  const std::string s(text);
  char* end = nullptr;
  seconds = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0' && seconds >= 0;
}

// A bare name is looked up on PATH, as a shell would.
std::string FindProgram(const std::string& name) {
  // Any slash, as in "./prog", skips the search and passes the name through unchanged.
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  // Without PATH set, only the two standard folders are searched.
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    // An empty PATH entry, from "::" or a leading or trailing colon, stands for the current
    // folder.
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    // The first executable candidate wins, so PATH order decides between programs of the same
    // name.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  // Found nowhere: the name is returned as given, and the failure shows in the run's outcome.
  return name;
}

}  // namespace

// Options are read until "--" or the first argument not starting with "--". Each option takes
// exactly one value from the next argument, and the rest of the arguments become the program's
// argv.
int main(int argc, char** argv) {
  ChildRequest request;
  // Nothing is captured, so the program writes straight to the runner's streams or to the --stdout
  // file.
  request.captureStdout = false;
  request.captureStderr = false;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    // A program whose name begins with "--" must follow an explicit "--".
    if (!arg.starts_with("--")) break;
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    double seconds = 0;
    bool ok = true;
    if (arg == "--as") {
      ok = ParseBytes(value, request.limits.addressSpaceBytes);
    } else if (arg == "--fsize") {
      ok = ParseBytes(value, request.limits.fileSizeBytes);
    } else if (arg == "--cpu") {
      ok = ParseSeconds(value, seconds);
      // Fractions are truncated: "--cpu 2.9" sets 2 seconds, and "--cpu 0.5" sets 0.
      request.limits.cpuSeconds = static_cast<int>(seconds);
    } else if (arg == "--timeout") {
      ok = ParseSeconds(value, request.limits.wallSeconds);
    } else if (arg == "--idle") {
      ok = ParseSeconds(value, request.limits.idleSeconds);
    } else if (arg == "--stdin") {
      request.stdinPath = value;
    } else if (arg == "--stdout") {
      request.stdoutPath = value;
    } else if (arg == "--env") {
      const char* eq = std::strchr(value, '=');
      // A name is required, so "=x" and a value with no '=' are refused; "NAME=" sets an empty
      // value.
      ok = eq != nullptr && eq != value;
      if (ok) request.env.emplace_back(std::string(value, eq), std::string(eq + 1));
    } else if (arg == "--unset") {
      // nullopt marks a removal. --env and --unset entries share one list in command-line order.
      request.env.emplace_back(value, std::nullopt);
    } else if (arg == "--cd") {
      request.workDir = value;
    } else {
      ok = false;
    }
    if (!ok) {
      // i already points at the value, so argv[i - 1] is the option's name.
      std::fprintf(stderr, "hostile_runner: bad option %s %s\n", argv[i - 1], value);
      return Usage();
    }
  }
  if (i >= argc) return Usage();
  request.argv.assign(argv + i, argv + argc);
  // Only the program name is resolved, and the child sees the resolved path as its argv[0].
  request.argv[0] = FindProgram(request.argv[0]);

  const ChildOutcome outcome = RunChild(request);
  std::fprintf(stderr, "hostile_runner: %s\n", outcome.Summary().c_str());
  // A program killed at a limit reports 124 even though it died by a signal. Other signals give
  // 128 + n, so SIGSEGV (11) gives 139.
  if (!outcome.started) return kRunnerFailed;
  if (outcome.timedOut || outcome.stalled) return kKilled;
  if (!outcome.exited) return 128 + outcome.signal;
  return outcome.exitCode;
}
