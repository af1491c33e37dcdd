# Lists a test program's suites with --gtest_list_tests and writes into OUTPUT
# one add_test for the whole program, or one per suite when COSTS names one of
# them, or one per test when PER_TEST is set. Run by the build after the
# program's link, and by CTest for a program built since (see TestSuites.cmake):
#   cmake -DARGUMENTS=<program>_suites_arguments.cmake -P TestSuitesList.cmake
# The arguments file sets PROGRAM, NAME, EMULATOR, WORKING_DIRECTORY, TIMEOUT,
# COST, COSTS, PER_TEST, ENVIRONMENT and OUTPUT.
# COSTS is a file of "<ctest name> <seconds>" lines: a test found there (or,
# for a per-test entry, its suite) gets the seconds as its COST.
# Listing runs no test, so it needs no X server: the emulator (xvfb-run) is
# only the fallback, since starting a server per program is slow on a busy machine.
include("${ARGUMENTS}")
# A listing's leak check is no test of anything, yet takes half its time
# under the sanitizers; a user's own options stand before it.
if("$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
endif()
foreach(runner "" "${EMULATOR}")
  execute_process(
    COMMAND ${runner} "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(result EQUAL 0 OR "${EMULATOR}" STREQUAL "")
    break()
  endif()
endforeach()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

# A suite line starts in the first column and ends its name with a '.'
# (a typed suite adds "  # TypeParam = ..."); its tests follow, indented.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite})
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

# The measured seconds of the tests the table names.
set(measured)
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" cost_lines REGEX "^[^#]")
  foreach(cost_line IN LISTS cost_lines)
    if(cost_line MATCHES "^([^ ]+) +([0-9.]+)$")
      set("seconds_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

set(command "")
foreach(word IN LISTS EMULATOR)
  string(APPEND command " [==[${word}]==]")
endforeach()

set(script "")
# One CTest test: `filter` picks its GoogleTest tests, `runs` of them.
macro(add_entry name filter runs suite_name)
  if(${runs} GREATER 3)
    set(budget 3)
  elseif(${runs} LESS 1)
    set(budget 1)
  else()
    set(budget ${runs})
  endif()
  math(EXPR timeout "${TIMEOUT} * ${budget}")
  set(cost ${COST})
  if(DEFINED "seconds_${name}")
    set(cost "${seconds_${name}}")
  elseif(DEFINED "seconds_${suite_name}")
    set(cost "${seconds_${suite_name}}")
  endif()
  string(APPEND script
    "add_test([==[${name}]==]${command} [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout} COST ${cost} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
endmacro()

# A program none of whose suites the table names runs whole, in one process:
# its suites take a second or two, most of it the process's own start and
# end under the sanitizers (loading some two hundred libraries, the leak
# check's scan), so a process per suite would cost several times the tests.
set(whole TRUE)
if(PER_TEST)
  set(whole FALSE)
endif()
foreach(suite IN LISTS suites)
  if(DEFINED "seconds_${NAME}.${suite}")
    set(whole FALSE)
  endif()
endforeach()
if(whole)
  set(count 0)
  foreach(suite IN LISTS suites)
    list(LENGTH tests_${suite} suite_count)
    math(EXPR count "${count} + ${suite_count}")
  endforeach()
  if(suites)
    # The first line tells CTest that this list names no test of the
    # program, so it still holds after the program is rebuilt (see
    # TestSuitesRegister.cmake).
    string(PREPEND script "# whole program\n")
    add_entry("${NAME}" "*" ${count} "${NAME}")
  endif()
  file(WRITE "${OUTPUT}" "${script}")
  return()
endif()

foreach(suite IN LISTS suites)
  set(suite_name "${NAME}.${suite}")
  if(PER_TEST)
    foreach(test IN LISTS tests_${suite})
      add_entry("${suite_name}.${test}" "${suite}.${test}" 1 "${suite_name}")
    endforeach()
  else()
    list(LENGTH tests_${suite} count)
    add_entry("${suite_name}" "${suite}.*" ${count} "${suite_name}")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
