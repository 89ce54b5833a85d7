# Our own targets build with warnings as errors; third-party headers are
# included as system headers so their warnings do not stop the build.
function(ocularis_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# Floating-point results follow the written order of operations: no fused
# multiply-add contraction, never fast-math.
add_compile_options(-ffp-contract=off)
