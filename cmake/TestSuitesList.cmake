# Run by CTest through koravel_add_suite_tests (TestSuites.cmake): lists the
# program's suites with --gtest_list_tests and writes one add_test per suite
# into OUTPUT. Inputs (-D): PROGRAM, NAME, EMULATOR, WORKING_DIRECTORY, TIMEOUT,
# COST, ENVIRONMENT.
# Listing runs no test, so it needs no X server: the emulator (xvfb-run) is
# only the fallback, since starting a server per program is slow on a busy machine.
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
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(name "${NAME}.${suite}")
  set(runs ${count_${suite}})
  if(runs GREATER 3)
    set(runs 3)
  elseif(runs LESS 1)
    set(runs 1)
  endif()
  math(EXPR timeout "${TIMEOUT} * ${runs}")
  set(command "")
  foreach(word IN LISTS EMULATOR)
    string(APPEND command " [==[${word}]==]")
  endforeach()
  string(APPEND script
    "add_test([==[${name}]==]${command} [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " TIMEOUT ${timeout} COST ${COST} ENVIRONMENT [==[${ENVIRONMENT}]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
