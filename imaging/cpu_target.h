#pragma once
// Which vector instruction set the image kernels run on. The best one the CPU
// has is the default; OCULARIS_CPU or SelectCpuTarget() holds the kernels to a
// lower one (never a higher one) so that every path can be run, tested and
// timed on one machine. Every target gives the same bytes.
#include <string>
#include <string_view>
#include <vector>

// "baseline" (no vector extension beyond the architecture's minimum),
// "sse4", "avx2", "avx512" on x86-64; "neon" (the weakest) on AArch64 (its SVE builds are
// left out for now).
// Lists the targets this build has code for and this CPU can run, weakest
// first.
std::vector<std::string> CpuTargets();

// The target the kernels run on now.
std::string CurrentCpuTarget();

// Holds the kernels to `name`. Fails with a message naming the choices when
// the name is unknown or above what this CPU (or this build) has; the
// target stays as it was then. Not to be called while kernels run.
bool SelectCpuTarget(std::string_view name, std::string* error);

// Back to the best target the CPU has.
void ResetCpuTarget();

// Applies OCULARIS_CPU once, at program start. An empty or unset value
// keeps the best target; a bad one keeps it too and returns the message
// for the program to show.
std::string ApplyCpuTargetFromEnvironment();

// For hand-written kernels outside the dispatch: whether the chosen target
// includes AVX-512 (F, BW, DQ, VL).
bool CpuTargetHasAvx512();

// The Highway target name of the kernel build a dispatched call reaches now
// ("AVX2", "EMU128", ...): what the tests and benchmarks check the
// selection against.
std::string DispatchedBuildName();
