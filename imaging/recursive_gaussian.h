#pragma once
// The recursive Gaussian (MakeRecursiveGaussian in filters.h) runs the build
// of its kernels for the CPU target in force (imaging/cpu_target.h); every
// build gives the same bytes. With plain set, it runs the baseline build
// whatever the target, so a benchmark can set both side by side. Not for use
// while a Gaussian runs on another thread.
void ForcePlainGaussKernels(bool plain);
