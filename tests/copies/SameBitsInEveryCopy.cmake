# The DSP loops are built in three copies (baseline, AVX2, AVX-512) and the
# processor picks one when the plug-in loads (source/common/VectorClones.h).
# Every copy must give the same bits: this renders the same phrase through
# each and compares the files byte for byte.
#
# The processor runs each copy as a machine that has only its instruction set:
#   AVX-512 copy: this machine (when it has AVX-512)
#   AVX2 copy:    under valgrind, which offers at most AVX2
#   baseline:     under qemu as a Haswell without AVX2
# The four-lane math kernels call SLEEF's dispatching functions, which pick
# fused multiply-add code where the processor has AVX2 and FMA, so each pair
# compared runs the same kernel code: this machine against valgrind (both the
# eight-lane AVX2 kernels), and qemu's Haswell without AVX2 against qemu's
# Haswell without FMA (the four-lane kernels without FMA in both; the second
# runs the AVX2 copy, which needs no FMA).
#
# cmake -DRENDER=<durovar-render> -DWORK=<folder> -P SameBitsInEveryCopy.cmake

foreach(tool valgrind qemu-x86_64)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
        message(FATAL_ERROR "${tool} is needed to run each copy (scripts/install-deps.sh installs it)")
    endif()
endforeach()
file(MAKE_DIRECTORY "${WORK}")

# Every effect on, blocks of 100 (a split of the chain's 192-sample runs), a
# sound with growl, grain and motion.
set(render_args --preset "Harmonic Fang" --length 2 --block 100
    --param chorus=1 --param upperWidthFx=1 --param dimension=1
    --param delayEnabled=1 --param reverb=1 --param sparkleGlowEnabled=1)

function(render name kernels)
    set(out "${WORK}/${name}.wav")
    file(REMOVE "${out}")
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env DUROVAR_VECTOR_MATH=${kernels} ${ARGN}
                            "${RENDER}" ${render_args} --out "${out}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT EXISTS "${out}")
        message(FATAL_ERROR "render '${name}' failed (${result}):\n${output}")
    endif()
    # (a copy that wrote silence would compare equal to another)
    if(NOT output MATCHES "peak ([0-9.]+)" OR NOT CMAKE_MATCH_1 GREATER 0.1)
        message(FATAL_ERROR "render '${name}' has no sound:\n${output}")
    endif()
endfunction()

function(expect_same a b)
    file(SHA256 "${WORK}/${a}.wav" hash_a)
    file(SHA256 "${WORK}/${b}.wav" hash_b)
    if(NOT hash_a STREQUAL hash_b)
        message(FATAL_ERROR "the ${a} and ${b} renders differ")
    endif()
    message(STATUS "${a} = ${b}")
endfunction()

render(native avx2)
render(valgrind avx2 "${found_valgrind}" -q --tool=none)
expect_same(native valgrind)

render(qemu-baseline portable "${found_qemu-x86_64}" -cpu Haswell,-avx2)
render(qemu-avx2 portable "${found_qemu-x86_64}" -cpu Haswell,-fma)
expect_same(qemu-baseline qemu-avx2)
