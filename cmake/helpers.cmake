# Helper functions for our own targets: libraries, tests, benchmarks, fuzz
# targets and ocularis-cli's sub-commands.

# ocularis_library(name SOURCES ... LIBS ...): a static library of our own
# code with warnings on. Include directories are the repository root, so
# headers are included as "platform/profile.h", "imaging/raster_image.h" and
# so on.
function(ocularis_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  ocularis_warnings(${name})
endfunction()

# ocularis_test(name SOURCES ... LIBS ... [THREADED filter]): a GoogleTest
# binary registered with CTest test by test. Qt tests run headless through the
# offscreen platform; fixtures are found through OCULARIS_TEST_DATA_DIR
# (tests/data). THREADED is a GoogleTest filter (patterns joined by ':') of
# the tests that run work on several threads: they carry the label "threads",
# which the ThreadSanitizer build runs.
function(ocularis_test name)
  cmake_parse_arguments(ARG "" "THREADED" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE OCULARIS_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(TARGET ocularis_tsan_suppressions)
    target_link_libraries(${name} PRIVATE ocularis_tsan_suppressions)
  endif()
  ocularis_warnings(${name})
  # One environment entry only: gtest_discover_tests splits a list value.
  set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_RETURN_CODE 77)
  if(ARG_THREADED)
    # Two disjoint discoveries of the same binary: the threaded tests with
    # their label, then the rest.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_THREADED}"
      PROPERTIES ${properties} LABELS threads)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_THREADED}" PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()

# ocularis_bench(name SOURCES ... LIBS ...): a Google Benchmark binary.
function(ocularis_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  ocularis_warnings(${name})
endfunction()

# ocularis_fuzzer(name SOURCES ... LIBS ...): a libFuzzer target in fuzz
# builds; in every other build with tests, the same entry point fed once with
# each input of its corpus (fuzz/corpus/<name without "fuzz_">) as a test, so
# that a fixed crash stays fixed.
function(ocularis_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  string(REGEX REPLACE "^fuzz_" "" corpus ${name})
  set(corpus_dir ${PROJECT_SOURCE_DIR}/fuzz/corpus/${corpus})
  if(OCULARIS_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(replay ${name})
    set(replay_args -runs=0 ${corpus_dir})
  elseif(OCULARIS_TESTS)
    set(name replay_${corpus})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    set(replay_args ${corpus_dir})
  else()
    return()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  ocularis_warnings(${name})
  if(OCULARIS_TESTS)
    add_test(NAME corpus_${corpus} COMMAND ${name} ${replay_args})
    set_tests_properties(corpus_${corpus} PROPERTIES LABELS corpus TIMEOUT 600)
  endif()
endfunction()

# ocularis_cli_commands(objlib): adds an object library whose sources
# register sub-commands of ocularis-cli (see platform/cli_registry.h).
function(ocularis_cli_commands objlib)
  set_property(GLOBAL APPEND PROPERTY OCULARIS_CLI_LIBS ${objlib})
endfunction()
