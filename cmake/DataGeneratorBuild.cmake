# Builds the plain data generator in its own build tree (see DataGeneration.cmake)
# with one job per core this build may run on. `nproc` honours the CPU affinity
# a run is given (CI pins its build with taskset); CMake's own core count sees
# every core of the host and would overload the cores the run was given.
# Usage: cmake -DDATAGEN_BUILD_DIR=<folder> -P DataGeneratorBuild.cmake
execute_process(COMMAND nproc OUTPUT_VARIABLE jobs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
  RESULT_VARIABLE nproc_failed)
if(nproc_failed OR NOT jobs MATCHES "^[1-9][0-9]*$")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DATAGEN_BUILD_DIR} --target koravel_datagen --parallel ${jobs}
  RESULT_VARIABLE build_failed)
if(build_failed)
  message(FATAL_ERROR "The data generator's build failed")
endif()
