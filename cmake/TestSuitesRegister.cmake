# Read by CTest when it starts (see TestSuites.cmake): adds the tests of every
# program KORAVEL_SUITE_ARGUMENTS names (by its TestSuitesList.cmake arguments
# file) from the suite list the build wrote. KORAVEL_SUITE_CMAKE is the build's
# cmake, which CTest does not name.
#
# A list that names suites or tests of a program rebuilt since (built alone,
# `--target <program>`, or touched) may name tests the program no longer has,
# or miss new ones: those programs are listed again first, side by side, with
# a line saying so. A list that runs its program whole names no test, so it
# holds whatever the program became; listing all two hundred sanitized
# programs again would keep CTest from its first test for minutes. Any list
# older than its arguments, the listing script or the costs table is made again.

set(list_script ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UsableCores.cmake)

# Reads one program's arguments file; `state` becomes MISSING (the program
# is not built), STALE (its list must be made again) or FRESH.
function(koravel_suite_state arguments_file state suites_file program_name)
  include(${arguments_file})
  set(${suites_file} "${OUTPUT}" PARENT_SCOPE)
  set(${program_name} "${NAME}" PARENT_SCOPE)
  if(NOT EXISTS "${PROGRAM}")
    set(${state} MISSING PARENT_SCOPE)
    return()
  endif()
  set(${state} FRESH PARENT_SCOPE)
  if(NOT EXISTS "${OUTPUT}")
    set(${state} STALE PARENT_SCOPE)
    return()
  endif()
  set(inputs "${arguments_file}" "${list_script}" "${COSTS}")
  file(STRINGS "${OUTPUT}" first_line LIMIT_COUNT 1)
  if(NOT first_line STREQUAL "# whole program")
    list(APPEND inputs "${PROGRAM}")
  endif()
  # IS_NEWER_THAN also holds for equal times: a list is stale only when an
  # input is strictly newer. No costs table is nothing to be older than.
  foreach(input IN LISTS inputs)
    if(EXISTS "${input}" AND NOT "${OUTPUT}" IS_NEWER_THAN "${input}")
      set(${state} STALE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# Lists the programs of the given arguments files, a core's worth at a time:
# execute_process starts all the commands it is given at once (a pipeline,
# though a listing neither reads its input nor writes its output).
function(koravel_list_suites)
  list(LENGTH ARGN count)
  message("Listing again the suites of ${count} test program(s) built since their lists were written")
  string(TIMESTAMP start "%s")
  koravel_usable_cores(jobs)
  set(pending ${ARGN})
  while(pending)
    list(SUBLIST pending 0 ${jobs} batch)
    list(LENGTH pending left)
    if(left GREATER jobs)
      list(SUBLIST pending ${jobs} -1 pending)
    else()
      set(pending "")
    endif()
    set(commands "")
    foreach(arguments_file IN LISTS batch)
      list(APPEND commands COMMAND ${KORAVEL_SUITE_CMAKE} -DARGUMENTS=${arguments_file} -P ${list_script})
    endforeach()
    execute_process(${commands} RESULTS_VARIABLE results ERROR_VARIABLE errors)
    foreach(result IN LISTS results)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not list the suites of every test program:\n${errors}")
      endif()
    endforeach()
  endwhile()
  string(TIMESTAMP end "%s")
  math(EXPR seconds "${end} - ${start}")
  message("Listing the suites took ${seconds} s")
endfunction()

set(stale_programs "")
set(suites_files "")
foreach(arguments_file IN LISTS KORAVEL_SUITE_ARGUMENTS)
  koravel_suite_state(${arguments_file} state suites_file program_name)
  if(state STREQUAL "MISSING")
    add_test(${program_name}_NOT_BUILT ${program_name}_NOT_BUILT)
    continue()
  endif()
  if(state STREQUAL "STALE")
    list(APPEND stale_programs ${arguments_file})
  endif()
  list(APPEND suites_files ${suites_file})
endforeach()
if(stale_programs)
  koravel_list_suites(${stale_programs})
endif()
foreach(suites_file IN LISTS suites_files)
  include(${suites_file})
endforeach()
