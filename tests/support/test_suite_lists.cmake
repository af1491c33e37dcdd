# The test programs' suite lists (cmake/TestSuites.cmake) on a small project
# whose programs only answer --gtest_list_tests: the build lists a program,
# CTest starts from that list without listing it again, and a list that names
# tests is never trusted when older than its program, so CTest never runs a
# test the program lost. A program run whole keeps its list.
#   cmake -DWORK=<empty folder> -DREPO=<source tree> -DGENERATOR=<CMake generator>
#         -DCOMPILER=<C++ compiler> -P test_suite_lists.cmake
set(source ${WORK}/source)
set(build ${WORK}/build)
set(listings ${WORK}/listings.txt)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${source}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(suite_lists CXX)
enable_testing()
include([==[${REPO}/cmake/TestSuites.cmake]==])
add_executable(fake_tests fake_tests.cpp)
koravel_add_suite_tests(fake_tests PER_TEST WORKING_DIRECTORY [==[${WORK}]==] TIMEOUT 10
  ENVIRONMENT KORAVEL_UNATTENDED=1 ASAN_OPTIONS=detect_leaks=0)
add_executable(fake_whole fake_tests.cpp)
koravel_add_suite_tests(fake_whole WORKING_DIRECTORY [==[${WORK}]==] TIMEOUT 10)
")
# Each listing leaves the program's path in `listings`, so the test sees who
# listed which program when.
file(WRITE ${source}/fake_tests.cpp "#include <cstdio>
#include <cstring>
#include \"suites.h\"
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], \"--gtest_list_tests\") == 0) {
        FILE* log = fopen(\"${listings}\", \"a\");
        fprintf(log, \"%s\\n\", argv[0]);
        fclose(log);
        fputs(SUITES, stdout);
    }
    return 0;
}
")

function(check)
  if(NOT (${ARGV}))
    message(FATAL_ERROR "failed: ${ARGV}")
  endif()
endfunction()

# The program's suite Flight holds the given tests.
function(give_tests)
  set(suites "Flight.\\n")
  foreach(test IN LISTS ARGN)
    string(APPEND suites "  ${test}\\n")
  endforeach()
  file(WRITE ${source}/suites.h "#define SUITES \"${suites}\"\n")
endfunction()

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed:\n${output}")
  endif()
endfunction()

function(build_project)
  run(${CMAKE_COMMAND} --build ${build} ${ARGN})
endfunction()

# How many times `program` was listed.
function(listing_count program result)
  set(count 0)
  if(EXISTS ${listings})
    file(STRINGS ${listings} lines REGEX "/${program}$")
    list(LENGTH lines count)
  endif()
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# The names `ctest -N` shows, in its order, between spaces.
function(ctest_names result)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} -N --test-dir ${build} OUTPUT_VARIABLE output RESULT_VARIABLE status)
  check(status EQUAL 0)
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${output}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(JOIN names " " names)
  set(${result} "${names}" PARENT_SCOPE)
endfunction()

# The build lists the program; CTest reads that list and lists nothing.
give_tests(Takeoff Hover)
run(${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER})
build_project()
listing_count(fake_tests count)
check(count EQUAL 1)
ctest_names(names)
check(names STREQUAL "fake_tests.Flight.Takeoff fake_tests.Flight.Hover fake_whole")
listing_count(fake_tests count)
check(count EQUAL 1)

# The tests keep the environment they were registered with.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1 --test-dir ${build} OUTPUT_VARIABLE json)
string(JSON properties GET "${json}" tests 0 properties)
string(JSON property_count LENGTH "${properties}")
math(EXPR last "${property_count} - 1")
set(environment "")
foreach(index RANGE ${last})
  string(JSON name GET "${properties}" ${index} name)
  if(name STREQUAL "ENVIRONMENT")
    string(JSON first GET "${properties}" ${index} value 0)
    string(JSON second GET "${properties}" ${index} value 1)
    set(environment "${first} ${second}")
  endif()
endforeach()
check(environment STREQUAL "KORAVEL_UNATTENDED=1 ASAN_OPTIONS=detect_leaks=0")

# A test removed from the program: the rebuild lists it again, and CTest no
# longer shows the test.
give_tests(Takeoff)
build_project()
listing_count(fake_tests count)
check(count EQUAL 2)
ctest_names(names)
check(names STREQUAL "fake_tests.Flight.Takeoff fake_whole")

# The program built alone leaves its list older than itself: CTest lists it
# once, then keeps the list it made.
give_tests(Land)
build_project(--target fake_tests)
ctest_names(names)
check(names STREQUAL "fake_tests.Flight.Land fake_whole")
listing_count(fake_tests count)
check(count EQUAL 3)
ctest_names(names)
listing_count(fake_tests count)
check(count EQUAL 3)

# A program newer than a list that names its tests, as after a `touch`, is
# listed again; one run whole keeps its list, which holds whatever it runs.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
listing_count(fake_whole whole_count)
file(TOUCH ${build}/fake_tests ${build}/fake_whole)
ctest_names(names)
check(names STREQUAL "fake_tests.Flight.Land fake_whole")
listing_count(fake_tests count)
check(count EQUAL 4)
listing_count(fake_whole count)
check(count EQUAL whole_count)
message(STATUS "suite lists: every case passed")
