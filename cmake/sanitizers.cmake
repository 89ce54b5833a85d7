if(OCULARIS_SANITIZE AND OCULARIS_TSAN)
  message(FATAL_ERROR "OCULARIS_SANITIZE and OCULARIS_TSAN cannot be combined")
endif()
if(OCULARIS_SANITIZE)
  # -O1 -g1 (they come after the build type's flags): quick to build and to
  # run on full-size pictures, stack traces with lines.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
if(OCULARIS_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Reports from libraries we do not build are suppressed in the tests and
  # in ocularis-cli, which the tests run.
  add_library(ocularis_tsan_suppressions OBJECT ${PROJECT_SOURCE_DIR}/platform/tsan_suppressions.cpp)
endif()
if(OCULARIS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OCULARIS_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Everything is built with coverage for libFuzzer plus ASan and UBSan; the
  # fuzz targets add -fsanitize=fuzzer at link time.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
