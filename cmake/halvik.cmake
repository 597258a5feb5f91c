# Helpers shared by every folder's CMakeLists.

# halvik_test(<name> SOURCES ... LIBS ...): a GoogleTest program registered with ctest.
# On the win64 preset ctest runs it through Wine (the toolchain's emulator).
function(halvik_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main halvik_warnings)
  add_test(NAME ${name} COMMAND ${name})
  if(WIN32)
    # Tests that show something save their pictures there (tests/support/screenshot.h).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "HALVIK_SCREENSHOTS=${HALVIK_SCREENSHOTS_WINPATH}")
  endif()
endfunction()

# halvik_dll(<target> OUTPUT <file name without extension> SUFFIX <.dll|.ax> DEF <file> SOURCES ... LIBS ...)
function(halvik_dll target)
  cmake_parse_arguments(D "" "OUTPUT;SUFFIX;DEF" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${D_SOURCES} ${D_DEF})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${D_OUTPUT} SUFFIX ${D_SUFFIX})
  target_link_libraries(${target} PRIVATE ${D_LIBS} halvik_warnings)
  # The .def file alone decides what is exported; no stdcall decoration on x86.
  target_link_options(${target} PRIVATE -Wl,--kill-at)
endfunction()

# halvik_fuzz(<name> SOURCES ... LIBS ... [SEEDS file ...]): a fuzz target for the native
# sanitizer build. It defines LLVMFuzzerTestOneInput; our driver runs the seeds plus
# deterministic mutations, and ctest runs it as a test.
function(halvik_fuzz name)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/fuzz_main.cpp)
  target_link_libraries(${name} PRIVATE ${F_LIBS} halvik_warnings)
  add_test(NAME ${name} COMMAND ${name} ${F_SEEDS})
endfunction()

# The test reads the movie files of scripts/make-test-media.sh from HALVIK_TEST_MEDIA.
function(halvik_test_uses_media name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED test_media)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "HALVIK_TEST_MEDIA=${HALVIK_TEST_MEDIA_WINPATH}")
endfunction()
