#pragma once
// Kernel tests that run once for every CPU target the machine has, in one
// test run, each under its own name (Suite/Case/avx2):
//   class LookupRows : public CpuTargetTest {};
//   TEST_P(LookupRows, GiveThePerPixelBytes) { ... }
//   OCULARIS_ON_EVERY_CPU_TARGET(LookupRows);
#include <gtest/gtest.h>

#include <string>

#include "imaging/cpu_target.h"

class CpuTargetTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(SelectCpuTarget(GetParam(), &error)) << error;
  }
  void TearDown() override { ResetCpuTarget(); }
};

#define OCULARIS_ON_EVERY_CPU_TARGET(suite)                               \
  INSTANTIATE_TEST_SUITE_P(Cpu, suite, ::testing::ValuesIn(CpuTargets()), \
                           [](const ::testing::TestParamInfo<std::string>& info) { return info.param; })

// The same for a loop inside one test.
template <typename Body>
void ForEveryCpuTarget(Body body) {
  for (const std::string& target : CpuTargets()) {
    SCOPED_TRACE("CPU target " + target);
    std::string error;
    ASSERT_TRUE(SelectCpuTarget(target, &error)) << error;
    body();
  }
  ResetCpuTarget();
}
