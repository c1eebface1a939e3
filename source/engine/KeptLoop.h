#pragma once

// DUROVAR_KEPT_LOOP before a loop over a chunk's samples keeps it a loop. The
// compiler otherwise copies a short vectorised body once for every trip the
// arrays' size allows (16 copies for 128 floats in eight lanes), and a short
// chunk runs the first few of them: more code to fetch for every block, for the
// same instructions (the copies compare the count as the loop does). The
// arithmetic does not change.
#if defined(__GNUC__)
 #define DUROVAR_KEPT_LOOP _Pragma ("GCC unroll 1")
#else
 #define DUROVAR_KEPT_LOOP
#endif
