# One CTest test per GoogleTest suite.
#
# A test program under the sanitizers and the X server takes most of a second to start
# (loading, the sanitizer runtime, Qt and its X connection), longer than most of its tests
# take to run. Each suite therefore runs in one process: `<Suite>` runs every test of that
# suite (--gtest_filter=<Suite>.*), and a failure prints the suite's output, which names the
# failing tests. Select with `ctest -R <Suite>`; run one test with the program itself and
# --gtest_filter.
#
# The suites are listed when the program is built, as gtest_discover_tests lists its tests.

set(_AE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesAdd.cmake)

# Suites that check which window the X server gives the keyboard to on its own (no retry can
# stand in for that). The test X server is shared by every test running beside them, and a
# window another test activates takes the focus away mid-test, so these run alone.
set(AE_KEYBOARD_SUITES LongComputationsTest)

# ae_discover_test_suites(<target> [DISPLAY] [TIMEOUT seconds] [LABELS labels...])
#   DISPLAY: the program shows windows; each of its tests asks for an X server of its own
#   (resource "display", see scripts/test-displays.sh), which CTest hands out when it runs with
#   a file of resources and ignores otherwise.
function(ae_discover_test_suites target)
  cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT" "LABELS" ${ARGN})
  set(needs_display 0)
  if(ARG_DISPLAY)
    set(needs_display 1)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  # A list would become several arguments of the command: it travels comma-separated.
  string(REPLACE ";" "," serial_suites "${AE_KEYBOARD_SUITES}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_TIMEOUT=${ARG_TIMEOUT}"
            -D "TEST_LABELS=${ARG_LABELS}"
            -D "TEST_SERIAL_SUITES=${serial_suites}"
            -D "TEST_NEEDS_DISPLAY=${needs_display}"
            -D "CTEST_FILE=${tests_file}"
            -P "${_AE_TEST_SUITES_SCRIPT}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
