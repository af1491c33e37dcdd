# Registers a GoogleTest program with CTest. A program runs whole, as one
# test named after it (e.g. "test_geometry"): most programs' tests take
# milliseconds, and under the sanitizers a process's own start and end (some
# two hundred libraries loaded, the leak check's scan) take most of a second.
# A program with a suite that COSTS names as long runs one test per suite
# instead, named <program>.<suite> (e.g. "test_gl_hangar.Hangar"), so long
# suites run side by side; each suite runs in a process of its own, its tests
# one after another, so its SetUpTestSuite (a generated data tree, a booted
# game, a window) is paid once. `ctest -R Hangar` picks a test, and the
# program itself takes --gtest_filter for a single GoogleTest test.
#
# As gtest_discover_tests(... DISCOVERY_MODE PRE_TEST), the suites are listed
# when CTest starts, from the built program, and listed again only when the
# program or these scripts change.
#
#   koravel_add_suite_tests(TARGET WORKING_DIRECTORY dir TIMEOUT seconds
#                           [COST weight] [COSTS file] [PER_TEST]
#                           ENVIRONMENT VAR=value...)
# TIMEOUT is a single test's budget: a program or a suite gets it once per
# test, up to three times over, so one hung test still ends the run. COST (default 1) is
# how heavy the program's suites are, for CTest's order when it has no timings
# of its own yet (a fresh build, as in CI): heavier suites start first, so the
# last minutes of a parallel run are not spent on one long suite alone.
# COSTS names a table of measured seconds per test ("<ctest name> <seconds>"
# lines), which replace COST for the tests it names: a clean clone has no
# timings, and a weight per program cannot tell a ten-minute flight from a
# one-minute start-up. PER_TEST makes one CTest test per GoogleTest test, for
# programs whose tests share no set-up (each end-to-end test starts the game
# afresh): a long suite's tests then run side by side.
# A suite whose tests all skip shows as passed (its output names the skips):
# CTest's skip pattern would also hide a failure beside a skip.

set(KORAVEL_SUITE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(koravel_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PER_TEST" "WORKING_DIRECTORY;TIMEOUT;COST;COSTS" "ENVIRONMENT")
  if(NOT arg_COST)
    set(arg_COST 1)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
if(NOT EXISTS \"\${program}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${tests_file}]==] OR NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${program}\"
   OR NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\"
   OR NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${KORAVEL_SUITE_LIST_SCRIPT}]==]
   OR (EXISTS [==[${arg_COSTS}]==] AND NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${arg_COSTS}]==]))
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
    \"-DPROGRAM=\${program}\"
    [==[-DNAME=${target}]==]
    [==[-DEMULATOR=${emulator}]==]
    [==[-DWORKING_DIRECTORY=${arg_WORKING_DIRECTORY}]==]
    [==[-DTIMEOUT=${arg_TIMEOUT}]==]
    [==[-DCOST=${arg_COST}]==]
    [==[-DCOSTS=${arg_COSTS}]==]
    [==[-DPER_TEST=${arg_PER_TEST}]==]
    [==[-DENVIRONMENT=${arg_ENVIRONMENT}]==]
    [==[-DOUTPUT=${tests_file}]==]
    -P [==[${KORAVEL_SUITE_LIST_SCRIPT}]==]
    RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR \"could not list the suites of ${target}\")
  endif()
endif()
include([==[${tests_file}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
