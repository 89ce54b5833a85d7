// The one switch that picks the kernels' instruction set.
#include "imaging/cpu_target.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

#include "tests/support/cpu_targets.h"

namespace {

// Highway's name of the build each of our targets must reach.
const std::map<std::string, std::vector<std::string>> kBuilds = {
    {"baseline", {"EMU128", "SCALAR"}}, {"sse4", {"SSE4", "SSSE3"}}, {"avx2", {"AVX2"}},
    {"avx512", {"AVX3", "AVX3_DL"}},    {"neon", {"NEON"}},          {"sve", {"SVE", "SVE_256"}},
    {"sve2", {"SVE2", "SVE2_128"}}};

TEST(CpuTarget, EachTargetReachesItsOwnKernelBuild) {
  const std::vector<std::string> targets = CpuTargets();
  ASSERT_FALSE(targets.empty());
  // The weakest: plain x86-64, or NEON, which every 64-bit ARM core has.
  EXPECT_TRUE(targets.front() == "baseline" || targets.front() == "neon") << targets.front();
  ResetCpuTarget();
  const std::string best = CurrentCpuTarget();
  EXPECT_EQ(best, targets.back());
  for (const std::string& target : targets) {
    std::string error;
    ASSERT_TRUE(SelectCpuTarget(target, &error)) << error;
    EXPECT_EQ(CurrentCpuTarget(), target);
    const auto& builds = kBuilds.at(target);
    EXPECT_NE(std::find(builds.begin(), builds.end(), DispatchedBuildName()), builds.end())
        << target << " reached " << DispatchedBuildName();
    // The hand-written AVX-512 kernels follow the selection (their answer is kept between changes).
    EXPECT_EQ(CpuTargetHasAvx512(), target == "avx512") << target;
  }
  ResetCpuTarget();
  EXPECT_EQ(CurrentCpuTarget(), best);
  EXPECT_EQ(CpuTargetHasAvx512(), best == "avx512");
}

TEST(CpuTarget, RefusesUnknownNamesAndTargetsAboveTheCpu) {
  std::string absent;  // a target of this architecture the machine lacks, if any
  for (const char* name : {"sse4", "avx2", "avx512", "neon", "sve", "sve2"}) {
    const auto targets = CpuTargets();
    if (std::find(targets.begin(), targets.end(), name) == targets.end()) absent = name;
  }
  ResetCpuTarget();
  const std::string best = CurrentCpuTarget(), weakest = CpuTargets().front();
  for (const std::string& bad : {std::string("avx3"), std::string(""), std::string("AVX2"), absent}) {
    std::string error;
    EXPECT_FALSE(SelectCpuTarget(bad, &error)) << bad;
    EXPECT_NE(error.find(weakest), std::string::npos) << error;  // names the choices
    EXPECT_EQ(CurrentCpuTarget(), best);
  }
}

TEST(CpuTarget, EnvironmentHoldsTheTargetOrExplains) {
  ResetCpuTarget();
  const std::string best = CurrentCpuTarget(), weakest = CpuTargets().front();
  struct Case {
    const char* value;
    std::string target;
    bool message;
  } cases[] = {{weakest.c_str(), weakest, false}, {"", best, false}, {"pentium", best, true}};
  for (const Case& c : cases) {
    ResetCpuTarget();
    setenv("OCULARIS_CPU", c.value, 1);
    const std::string message = ApplyCpuTargetFromEnvironment();
    EXPECT_EQ(CurrentCpuTarget(), c.target) << c.value;
    EXPECT_EQ(!message.empty(), c.message) << c.value << ": " << message;
  }
  unsetenv("OCULARIS_CPU");
  ResetCpuTarget();
}

}  // namespace
