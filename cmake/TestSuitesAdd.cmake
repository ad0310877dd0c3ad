# Run at build time by ae_discover_test_suites (cmake/TestSuites.cmake): lists the suites of
# one test program and writes a CTest file with one test per suite.
# In: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_TIMEOUT, TEST_LABELS, TEST_SERIAL_SUITES (suites
# run with no other test beside them), TEST_NEEDS_DISPLAY (1: each test takes an X server of
# its own, resource "display"), CTEST_FILE.

cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)
string(REPLACE "," ";" TEST_SERIAL_SUITES "${TEST_SERIAL_SUITES}")

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# A suite's line starts in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = …");
# its tests follow, indented. Anything else the program printed is skipped.
# Parameter values printed after "#" may hold list separators and brackets: neutralise them
# before the listing becomes a CMake list.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# Each suite runs in shards of at most this many tests, so that a suite of long tests does not
# become the one process a parallel run waits for at its end.
set(shard_size 8)

set(content "")
macro(_ae_add_shard)
  if(tests)
    set(name "${suite}")
    if(shard GREATER 0 OR count EQUAL shard_size)
      math(EXPR number "${shard} + 1")
      set(name "${suite}:${number}")
    endif()
    list(JOIN tests ":" filter)
    string(APPEND content
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
      " TIMEOUT ${TEST_TIMEOUT}")
    if(TEST_LABELS)
      string(APPEND content " LABELS [==[${TEST_LABELS}]==]")
    endif()
    if(TEST_NEEDS_DISPLAY)
      string(APPEND content " RESOURCE_GROUPS display:1")
    endif()
    if(suite IN_LIST TEST_SERIAL_SUITES)
      string(APPEND content " RUN_SERIAL TRUE")
    endif()
    string(APPEND content ")\n")
    math(EXPR shard "${shard} + 1")
    set(tests)
    set(count 0)
  endif()
endmacro()

set(suite "")
set(tests)
set(count 0)
set(shard 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    _ae_add_shard()
    set(suite "${CMAKE_MATCH_1}")
    set(shard 0)
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    if(count EQUAL shard_size)
      _ae_add_shard()
    endif()
  endif()
endforeach()
_ae_add_shard()
file(WRITE "${CTEST_FILE}" "${content}")
