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
# The build lists each program's suites right after linking it, as a job of
# its own beside the rest of the build, into <program>_suites.cmake: CTest
# then starts its first test at once instead of listing two hundred sanitized
# programs one after another. A list that names suites or tests and is older
# than its program (the program alone was built, `--target <program>`) is
# never trusted: CTest lists those programs again before it starts, side by
# side (TestSuitesRegister.cmake).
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
set(KORAVEL_SUITE_REGISTER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesRegister.cmake)

function(koravel_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PER_TEST" "WORKING_DIRECTORY;TIMEOUT;COST;COSTS" "ENVIRONMENT")
  if(NOT arg_COST)
    set(arg_COST 1)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  # What TestSuitesList.cmake needs to list the program; written only when
  # its content changes, so a changed option lists the program again.
  set(arguments_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_arguments.cmake)
  file(GENERATE OUTPUT ${arguments_file} CONTENT
"set(PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(NAME [==[${target}]==])
set(EMULATOR [==[${emulator}]==])
set(WORKING_DIRECTORY [==[${arg_WORKING_DIRECTORY}]==])
set(TIMEOUT [==[${arg_TIMEOUT}]==])
set(COST [==[${arg_COST}]==])
set(COSTS [==[${arg_COSTS}]==])
set(PER_TEST [==[${arg_PER_TEST}]==])
set(ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
set(OUTPUT [==[${suites_file}]==])
")
  add_custom_command(OUTPUT ${suites_file}
    COMMAND ${CMAKE_COMMAND} -DARGUMENTS=${arguments_file} -P ${KORAVEL_SUITE_LIST_SCRIPT}
    DEPENDS ${target} ${arguments_file} ${KORAVEL_SUITE_LIST_SCRIPT} ${arg_COSTS}
    COMMENT "Listing the suites of ${target}"
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${suites_file})

  # One file for CTest per folder, naming every program's arguments, written
  # once the folder's last program is known.
  get_property(programs DIRECTORY PROPERTY KORAVEL_SUITE_ARGUMENTS)
  if(NOT programs)
    cmake_language(DEFER CALL koravel_write_suite_register)
  endif()
  set_property(DIRECTORY APPEND PROPERTY KORAVEL_SUITE_ARGUMENTS ${arguments_file})
endfunction()

function(koravel_write_suite_register)
  get_property(programs DIRECTORY PROPERTY KORAVEL_SUITE_ARGUMENTS)
  set(register_file ${CMAKE_CURRENT_BINARY_DIR}/koravel_suites_register.cmake)
  list(JOIN programs "]==]\n  [==[" program_lines)
  file(GENERATE OUTPUT ${register_file} CONTENT
"set(KORAVEL_SUITE_CMAKE [==[${CMAKE_COMMAND}]==])
set(KORAVEL_SUITE_ARGUMENTS
  [==[${program_lines}]==])
include([==[${KORAVEL_SUITE_REGISTER_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${register_file})
endfunction()
