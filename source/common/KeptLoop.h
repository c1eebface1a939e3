#pragma once

// DUROVAR_KEPT_LOOP before a loop keeps it a loop (over a chunk's samples, the
// effects, the reverb's lines). The compiler otherwise copies a short body once
// for every trip the count allows (16 copies of a vectorised body for 128 floats
// in eight lanes), and a short block runs the first few of them: more code to
// fetch for every block, for the same instructions (the copies compare the count
// as the loop does). The arithmetic does not change.
#if defined(__GNUC__)
 #define DUROVAR_KEPT_LOOP _Pragma ("GCC unroll 1")
#else
 #define DUROVAR_KEPT_LOOP
#endif
