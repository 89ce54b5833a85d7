# Our own targets build with warnings as errors; third-party headers are
# included as system headers so their warnings do not stop the build.
function(ocularis_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
    # GCC 12 reports std::string concatenations as overlapping copies at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# Floating-point results follow the written order of operations: no fused
# multiply-add contraction, never fast-math.
add_compile_options(-ffp-contract=off)
