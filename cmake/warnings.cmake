# Our own targets build with warnings on; CI makes them errors
# (OCULARIS_WERROR), a newcomer's newer compiler only warns. Third-party
# headers are included as system headers so their warnings never count.
option(OCULARIS_WERROR "Treat warnings in our own code as errors" OFF)
function(ocularis_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra $<$<BOOL:${OCULARIS_WERROR}>:-Werror>
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>
    # GCC 12 reports std::string concatenations as overlapping copies at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# Floating-point results follow the written order of operations: no fused
# multiply-add contraction, never fast-math.
add_compile_options(-ffp-contract=off)
