# Lays the generated data tree into a build's program folder, generating it
# only when no build on this machine has made it yet. The tree is kept in a
# cache folder, keyed by everything that makes it: the generator's sources,
# the engine and game code it writes with, its CMake files, the hand-written
# assets it reads, and its options. A build whose key is found there copies
# the tree instead of running the generator (minutes); a changed key makes a
# new entry. An entry is written under a temporary name and renamed when
# whole, so an interrupted run is never taken for a finished one.
#
# The cache folder is $KORAVEL_DATA_CACHE when set, else
# $XDG_CACHE_HOME/koravel, else ~/.cache/koravel. Without a usable one the
# tree is generated straight into the program folder, as before.
#
# Usage: cmake -DSOURCE_DIR=<tree> -DOUT_DIR=<bin> -DGENERATOR=<program;args...>
#              [-DGENERATOR_OPTIONS=<options...>] [-DGENERATOR_BUILD_DIR=<folder>]
#              -P DataCache.cmake
# GENERATOR_BUILD_DIR: the generator is built there first, and only when it
# must run (see DataGeneration.cmake).
cmake_minimum_required(VERSION 3.20)
foreach(required SOURCE_DIR OUT_DIR GENERATOR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "DataCache.cmake needs -D${required}=...")
  endif()
endforeach()

# Everything that makes the data, by path inside the source tree. Keep in step
# with what tools/datagen compiles and links (its CMakeLists.txt).
set(key_patterns
  tools/datagen/*
  assets/*
  cmake/DataCache.cmake cmake/DataGeneration.cmake cmake/DataGeneratorBuild.cmake
  game/world/buildings_file.*
  source/model/*)

function(data_key result)
  set(files "")
  foreach(pattern IN LISTS key_patterns)
    file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${pattern})
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  # Each file's path and the hash of its bytes, then the options.
  set(manifest "")
  foreach(file IN LISTS files)
    file(SHA256 ${SOURCE_DIR}/${file} hash)
    string(APPEND manifest "${file} ${hash}\n")
  endforeach()
  string(APPEND manifest "options ${GENERATOR_OPTIONS}\n")
  string(SHA256 key "${manifest}")
  string(SUBSTRING ${key} 0 16 key)
  set(${result} ${key} PARENT_SCOPE)
endfunction()

function(cache_folder result)
  if(DEFINED ENV{KORAVEL_DATA_CACHE} AND NOT "$ENV{KORAVEL_DATA_CACHE}" STREQUAL "")
    set(folder $ENV{KORAVEL_DATA_CACHE})
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(folder $ENV{XDG_CACHE_HOME}/koravel)
  elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
    set(folder $ENV{HOME}/.cache/koravel)
  else()
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} RESULT_VARIABLE failed
                  OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    message(STATUS "No data cache: cannot make ${folder}")
    set(folder "")
  endif()
  set(${result} ${folder} PARENT_SCOPE)
endfunction()

# A step of a minute or more says when it starts and, as it ends, how long it
# took (the build shows these lines as they come): a build must not look hung.
function(step_started what)
  message(STATUS "Generated data: ${what}")
  string(TIMESTAMP now "%s")
  set(step_start ${now} PARENT_SCOPE)
endfunction()

function(step_took what)
  string(TIMESTAMP now "%s")
  math(EXPR seconds "${now} - ${step_start}")
  message(STATUS "Generated data: ${what} took ${seconds} s")
endfunction()

# Builds the generator when this run needs it; its compiler lines are shown
# only when it fails, so the outer build stays quiet.
function(build_generator)
  if(NOT GENERATOR_BUILD_DIR)
    return()
  endif()
  step_started("building the data generator")
  execute_process(COMMAND ${CMAKE_COMMAND} -DDATAGEN_BUILD_DIR=${GENERATOR_BUILD_DIR}
                          -P ${CMAKE_CURRENT_LIST_DIR}/DataGeneratorBuild.cmake
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    message(FATAL_ERROR "The data generator's build failed:\n${output}")
  endif()
  step_took("building the data generator")
endfunction()

# Runs the generator into the folder; a failed run removes what it wrote
# there when `partial` is set (a cache entry that was never whole). The
# generator says when each of its stages starts and ends.
function(generate into partial)
  build_generator()
  step_started("generating into ${into}")
  execute_process(COMMAND ${GENERATOR} ${into} ${SOURCE_DIR}/assets ${GENERATOR_OPTIONS} RESULT_VARIABLE failed)
  if(failed)
    if(partial)
      file(REMOVE_RECURSE ${into})
    endif()
    message(FATAL_ERROR "The data generator failed (${failed})")
  endif()
  step_took("generating")
endfunction()

data_key(key)
cache_folder(cache)
if(cache STREQUAL "")
  generate(${OUT_DIR} OFF)
  return()
endif()

set(entry ${cache}/data-${key})
if(IS_DIRECTORY ${entry})
  message(STATUS "Generated data: reusing ${entry}")
else()
  # A name of its own, so two builds making the same entry at once do not
  # write into each other; the first to finish names the entry.
  string(RANDOM LENGTH 12 unique)
  set(partial ${entry}.partial-${unique})
  file(REMOVE_RECURSE ${partial})
  generate(${partial} ON)
  file(RENAME ${partial} ${entry} RESULT renamed)
  if(NOT renamed STREQUAL "0")
    file(REMOVE_RECURSE ${partial})
    if(NOT IS_DIRECTORY ${entry})
      message(FATAL_ERROR "Cannot store the generated data as ${entry}: ${renamed}")
    endif()
  endif()
  message(STATUS "Generated data: stored in ${entry}")
endif()
# A copy, not links: the game and its editor may write files of the tree in
# place, which must never change the cache under another build.
file(COPY ${entry}/ DESTINATION ${OUT_DIR})
