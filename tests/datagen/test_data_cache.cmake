# The data cache (cmake/DataCache.cmake) on a small source tree with a fake
# generator: a tree is made once and reused by a second build, anything that
# makes the data changes the key, and a run that fails leaves no entry.
#   cmake -DWORK=<empty folder> -DREPO=<source tree> -P test_data_cache.cmake
set(source ${WORK}/source)
set(cache ${WORK}/cache)
file(REMOVE_RECURSE ${WORK})
foreach(file tools/datagen/main.cpp tools/datagen/CMakeLists.txt game/world/buildings_file.cpp
             source/model/zav_ms3d_model.cpp cmake/DataGeneration.cmake cmake/DataGeneratorBuild.cmake
             game/world/terrain.cpp README.md)
  file(WRITE ${source}/${file} "${file} 1\n")
endforeach()
file(COPY ${REPO}/cmake/DataCache.cmake DESTINATION ${source}/cmake)
file(WRITE ${source}/assets/text.txt "first")
set(ENV{KORAVEL_DATA_CACHE} ${cache})
unset(ENV{FAKE_GENERATOR_FAIL})

function(check condition)
  if(NOT (${ARGV}))
    message(FATAL_ERROR "failed: ${ARGV}")
  endif()
endfunction()

# Lays the data into build <name>'s bin; `result` is the script's exit status.
function(lay_out name result)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DOUT_DIR=${WORK}/${name}/bin
                          "-DGENERATOR=${CMAKE_COMMAND};-P;${CMAKE_CURRENT_LIST_DIR}/fake_generator.cmake"
                          ${ARGN} -P ${source}/cmake/DataCache.cmake
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  set(${result} ${status} PARENT_SCOPE)
endfunction()

function(runs result)
  set(count 0)
  if(EXISTS ${cache}/runs.txt)
    file(STRINGS ${cache}/runs.txt lines)
    list(LENGTH lines count)
  endif()
  set(${result} ${count} PARENT_SCOPE)
endfunction()

function(entries result)
  file(GLOB found LIST_DIRECTORIES true RELATIVE ${cache} ${cache}/data-*)
  list(LENGTH found count)
  set(${result} ${count} PARENT_SCOPE)
endfunction()

# The first build makes the tree into the cache, the second only copies it.
lay_out(first status)
check(status EQUAL 0)
runs(count)
check(count EQUAL 1)
file(READ ${WORK}/first/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of first")
lay_out(second status)
check(status EQUAL 0)
runs(count)
check(count EQUAL 1)
file(READ ${WORK}/second/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of first")
entries(count)
check(count EQUAL 1)

# Each file that makes the data changes the key: the next build makes a new entry.
set(expected_entries 1)
foreach(file assets/text.txt tools/datagen/main.cpp tools/datagen/CMakeLists.txt game/world/buildings_file.cpp
             source/model/zav_ms3d_model.cpp cmake/DataGeneration.cmake cmake/DataGeneratorBuild.cmake)
  file(APPEND ${source}/${file} "changed")
  math(EXPR expected_entries "${expected_entries} + 1")
  lay_out(second status)
  check(status EQUAL 0)
  runs(count)
  check(count EQUAL expected_entries)
  entries(count)
  check(count EQUAL expected_entries)
endforeach()
file(READ ${WORK}/second/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of firstchanged")

# Files the generator does not read leave the key alone.
foreach(file game/world/terrain.cpp README.md)
  file(APPEND ${source}/${file} "changed")
endforeach()
lay_out(third status)
check(status EQUAL 0)
runs(count)
check(count EQUAL expected_entries)

# The generator's options are part of the key.
lay_out(third status -DGENERATOR_OPTIONS=--small)
check(status EQUAL 0)
runs(count)
math(EXPR expected_entries "${expected_entries} + 1")
check(count EQUAL expected_entries)

# A run that fails (as an interrupted one would) leaves no entry to be taken
# for whole and fails the build; the next build generates afresh.
file(WRITE ${source}/assets/text.txt "second")
set(ENV{FAKE_GENERATOR_FAIL} 1)
lay_out(fourth status)
check(NOT status EQUAL 0)
entries(count)
check(count EQUAL expected_entries)
file(GLOB partial LIST_DIRECTORIES true ${cache}/data-*.partial-*)
list(LENGTH partial count)
check(count EQUAL 0)
unset(ENV{FAKE_GENERATOR_FAIL})
lay_out(fourth status)
check(status EQUAL 0)
runs(count)
math(EXPR expected_runs "${expected_entries} + 2")
check(count EQUAL expected_runs)
file(READ ${WORK}/fourth/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of second")

# A run killed before its rename leaves its entry under the temporary name:
# the next build never takes it for whole, and makes the entry afresh.
file(GLOB entry ${cache}/data-*)
file(WRITE ${source}/assets/text.txt "killed")
lay_out(fifth status)
file(GLOB made LIST_DIRECTORIES true ${cache}/data-*)
list(REMOVE_ITEM made ${entry})
file(RENAME ${made} ${made}.partial-killed)
file(WRITE ${made}.partial-killed/gfx/picture.txt "half")
lay_out(fifth status)
check(status EQUAL 0)
runs(count)
math(EXPR expected_runs "${expected_runs} + 2")
check(count EQUAL expected_runs)
file(READ ${WORK}/fifth/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of killed")

# Without any cache folder the tree goes straight into the build.
set(ENV{KORAVEL_DATA_CACHE} "")
set(ENV{XDG_CACHE_HOME} "")
set(ENV{HOME} "")
file(WRITE ${source}/assets/text.txt "third")
lay_out(sixth status)
check(status EQUAL 0)
file(READ ${WORK}/sixth/bin/gfx/picture.txt picture)
check(picture STREQUAL "picture of third")
message(STATUS "data cache: every case passed")
