#pragma once

// Marks a function whose loops over columns of numbers are built twice, for AVX2 and for any
// x86-64 processor; the program takes the one the processor can run when it starts. Not
// under ThreadSanitizer, whose runtime is not ready yet when that choice is made, nor in the
// fuzzing build: its coverage counters live in the program, and a library's choice would
// count before the program is loaded.
#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
#define AE_BUILT_ONCE
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(AE_BUILT_ONCE)
#define AE_AVX2_CLONES
#else
#define AE_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
