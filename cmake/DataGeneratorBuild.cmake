# Builds the plain data generator in its own build tree (see DataGeneration.cmake)
# with one job per core this build may run on.
# Usage: cmake -DDATAGEN_BUILD_DIR=<folder> -P DataGeneratorBuild.cmake
include(${CMAKE_CURRENT_LIST_DIR}/UsableCores.cmake)
koravel_usable_cores(jobs)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${DATAGEN_BUILD_DIR} --target koravel_datagen --parallel ${jobs}
  RESULT_VARIABLE build_failed)
if(build_failed)
  message(FATAL_ERROR "The data generator's build failed")
endif()
