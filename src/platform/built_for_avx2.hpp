#pragma once

// Marks a function to be built twice on x86-64, for machines with AVX2 and for all others; the
// loader picks one. Elsewhere the function is built once.
#if defined(__x86_64__) && defined(__GNUC__)
#define ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS __attribute__((target_clones("avx2", "default")))
#else
#define ZEMRAK_BUILT_FOR_AVX2_AND_OTHERS
#endif
