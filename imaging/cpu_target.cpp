// Also the smallest example of a dispatched kernel: this file is compiled
// once per target through Highway's foreach_target, and the function below
// reports which build of it a call reached.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/cpu_target.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ocularis::HWY_NAMESPACE {
const char* DispatchedBuild() { return hwy::TargetName(HWY_TARGET); }
}  // namespace ocularis::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <atomic>
#include <cstdlib>

#include "imaging/cpu_target.h"

namespace ocularis {
HWY_EXPORT(DispatchedBuild);
}  // namespace ocularis

namespace {

struct Level {
  const char* name;
  std::int64_t bits;  // Highway's targets that make up this level
};

// Weakest first. A level stands for all of its Highway targets; the kernels
// are compiled for one of them each (see HWY_DISABLED_TARGETS in the build).
constexpr Level kLevels[] = {
#if HWY_ARCH_X86
    {"baseline", HWY_EMU128 | HWY_SCALAR},
    {"sse4", HWY_SSSE3 | HWY_SSE4},
    {"avx2", HWY_AVX2},
    {"avx512", HWY_AVX3 | HWY_AVX3_DL},
#elif HWY_ARCH_ARM_A64
    // NEON is part of the architecture: it is the weakest build there.
    {"neon", HWY_NEON},
    {"sve", HWY_SVE | HWY_SVE_256},
    {"sve2", HWY_SVE2 | HWY_SVE2_128},
#else
    {"baseline", HWY_EMU128 | HWY_SCALAR | HWY_STATIC_TARGET},
#endif
};

// What the CPU runs of what this build compiled, with no level held.
std::int64_t Available() {
  static const std::int64_t available = [] {
    hwy::SetSupportedTargetsForTest(0);
    return hwy::SupportedTargets() & HWY_TARGETS;
  }();
  return available;
}

bool Usable(const Level& level) { return (level.bits & Available()) != 0; }

std::string Choices() {
  std::string s;
  for (const std::string& name : CpuTargets()) s += (s.empty() ? "" : ", ") + name;
  return s;
}

}  // namespace

std::vector<std::string> CpuTargets() {
  std::vector<std::string> names;
  for (const Level& level : kLevels)
    if (Usable(level)) names.emplace_back(level.name);
  return names;
}

std::string CurrentCpuTarget() {
  const std::int64_t chosen = hwy::SupportedTargets() & HWY_TARGETS;
  const std::int64_t best = chosen & -chosen;  // lower bits are better targets
  for (const Level& level : kLevels)
    if (level.bits & best) return level.name;
  return hwy::TargetName(best);
}

// CpuTargetHasAvx512's answer for the current selection: -1 not known yet.
// Highway detects the CPU anew on every SupportedTargets() call while no
// target is held (CPUID, which a virtual machine traps: tens of
// microseconds), so the answer is kept until the selection changes.
namespace {
std::atomic<int> hasAvx512{-1};
}  // namespace

bool SelectCpuTarget(std::string_view name, std::string* error) {
  for (const Level& level : kLevels) {
    if (name != level.name) continue;
    if (!Usable(level)) break;
    // The static target stays allowed: it is what dispatch falls back on.
    // The mock replaces what the CPU reports, so it is cut to that first.
    hwy::SetSupportedTargetsForTest((level.bits | HWY_STATIC_TARGET) & Available());
    hasAvx512.store(-1);
    return true;
  }
  if (error) *error = "unknown CPU target \"" + std::string(name) + "\" on this machine; it has: " + Choices();
  return false;
}

void ResetCpuTarget() {
  hwy::SetSupportedTargetsForTest(0);
  hasAvx512.store(-1);
}

std::string ApplyCpuTargetFromEnvironment() {
  const char* value = std::getenv("OCULARIS_CPU");
  if (!value || !*value) return {};
  std::string error;
  if (SelectCpuTarget(value, &error)) return {};
  return "OCULARIS_CPU: " + error + "; using " + CurrentCpuTarget();
}

bool CpuTargetHasAvx512() {
#if HWY_ARCH_X86
  int known = hasAvx512.load(std::memory_order_relaxed);
  if (known < 0) {
    known = (hwy::SupportedTargets() & (HWY_AVX3 | HWY_AVX3_DL)) != 0 ? 1 : 0;
    hasAvx512.store(known, std::memory_order_relaxed);
  }
  return known == 1;
#else
  return false;
#endif
}

std::string DispatchedBuildName() {
  using namespace ocularis;  // the dispatch table's name is unqualified
  return HWY_DYNAMIC_DISPATCH(DispatchedBuild)();
}
#endif  // HWY_ONCE
