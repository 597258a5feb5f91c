# Helpers shared by every folder's CMakeLists.

# The x86 suites that every test run (scripts/test.sh) runs: the x86 build runs under
# emulation, several times slower than x64, so the run takes those that prove the
# 32-bit build and its clients and leaves the others to `scripts/test.sh --all`
# (the README says which and why). They get the ctest label "x86ci".
set(HALVIK_X86_CI_TESTS
    common_tests sender_transport_tests transport_section_tests camera_pixel_tests camera_filter_tests camera_chain_tests
    camera_registration_tests camera_ffmpeg_tests engine_unit_tests engine_movie_rules_tests
    ivrel_request_tests ivrel_core_tests ivrel_api_tests)

# The suites that also run in a second prefix reporting Windows 10 (scripts/test.sh):
# together they start the engine, the library, the camera and the application. They get
# the ctest label "win10". The registration program of the Windows 11 camera also runs
# there: on Windows 10's own build it must refuse.
set(HALVIK_WIN10_TESTS quenby_api_tests merrow_api_tests camera_ffmpeg_tests tollan_windows_tests
    mfcamera_register_tests)

# The suites that also run in a third prefix in English, whose code page (1252) lacks
# Japanese (scripts/test.sh): the wizard's and the boxes' texts must still read whole.
# They get the ctest label "english".
set(HALVIK_ENGLISH_TESTS common_tests merrow_wizard_text_tests merrow_string_pair_tests merrow_ui_text_tests
    tollan_language_tests merrow_help_tests installer_language_tests merrow_path_edge_tests merrow_select_tests
    merrow_wide_text_tests)

# halvik_test(<name> SOURCES ... LIBS ...): a GoogleTest program registered with ctest.
# On the win64 and win32 presets ctest runs it through Wine (the toolchain's emulator).
function(halvik_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main halvik_warnings)
  add_test(NAME ${name} COMMAND ${name})
  if(WIN32)
    # Tests that show something save their pictures there (tests/support/screenshot.h).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "HALVIK_SCREENSHOTS=${HALVIK_SCREENSHOTS_WINPATH}")
  endif()
  if(name IN_LIST HALVIK_X86_CI_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS x86ci)
  endif()
  if(name IN_LIST HALVIK_WIN10_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS win10)
  endif()
  if(name IN_LIST HALVIK_ENGLISH_TESTS)
    set_property(TEST ${name} APPEND PROPERTY LABELS english)
  endif()
endfunction()

# halvik_test_in_japanese(<name>): runs the test program <name> once more as <name>_ja with
# the Japanese user interface chosen by the test switch (common/win/ui_language.h), in
# every prefix; in the English one it proves that Japanese reads whole there too.
function(halvik_test_in_japanese name)
  add_test(NAME ${name}_ja COMMAND ${name})
  get_test_property(${name} ENVIRONMENT environment)
  get_test_property(${name} LABELS labels)
  set_tests_properties(${name}_ja PROPERTIES ENVIRONMENT "${environment};HALVIK_UI_LANGUAGE=ja")
  if(labels)
    set_tests_properties(${name}_ja PROPERTIES LABELS "${labels}")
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
