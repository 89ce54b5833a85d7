#pragma once
// The recursive Gaussian (MakeRecursiveGaussian in filters.h) runs AVX-512
// kernels where the processor has them and plain vector kernels elsewhere;
// both give the same bytes. Tests force the plain ones to check them on any
// machine. Not for use while a Gaussian runs on another thread.
void ForcePlainGaussKernels(bool plain);
