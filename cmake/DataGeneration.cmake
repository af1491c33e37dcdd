# Runs the data generator at build time, writing the generated tree beside the
# program. The generator is a build tool: it always runs optimised and without
# sanitizers, so an instrumented build (CI's) builds a second, plain copy of it
# in a build tree of its own. The data it makes is kept in a cache shared by
# every build of the same sources (cmake/DataCache.cmake).
set(KORAVEL_DATAGEN_INSTRUMENTED OFF)
if(KORAVEL_SANITIZE OR KORAVEL_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(KORAVEL_DATAGEN_INSTRUMENTED ON)
endif()

if(KORAVEL_DATAGEN_INSTRUMENTED)
  include(ExternalProject)
  set(datagen_build ${CMAKE_BINARY_DIR}/datagen-build)
  # Configured here, built by DataCache.cmake only when the data must be
  # made: a build that finds its data in the cache never compiles it. The
  # configure writes its output into a log file (under
  # koravel_datagen_plain-prefix/src/koravel_datagen_plain-stamp), shown only
  # when it fails, so the outer build stays as quiet as its own configure.
  ExternalProject_Add(koravel_datagen_plain
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${datagen_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKORAVEL_DATAGEN_ONLY=ON -DKORAVEL_PCH=${KORAVEL_PCH}
               -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    BUILD_COMMAND ""
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_OUTPUT_ON_FAILURE ON)
  set(datagen_program ${datagen_build}/bin/koravel_datagen)
  set(datagen_depends koravel_datagen_plain)
  set(datagen_build_option -DGENERATOR_BUILD_DIR=${datagen_build})
else()
  set(datagen_program $<TARGET_FILE:koravel_datagen>)
  set(datagen_depends koravel_datagen $<TARGET_FILE:koravel_datagen>)
  set(datagen_build_option "")
endif()

# The tree comes from the data cache when a build has made it from the same
# sources (see DataCache.cmake); the stamp reruns that look-up whenever the
# generator or what it reads changes.
file(GLOB_RECURSE datagen_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/datagen/* ${CMAKE_SOURCE_DIR}/assets/*
  ${CMAKE_SOURCE_DIR}/game/world/buildings_file.* ${CMAKE_SOURCE_DIR}/source/model/*)
set(datagen_stamp ${KORAVEL_RUNTIME_DIR}/.datagen-stamp)
add_custom_command(OUTPUT ${datagen_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${KORAVEL_RUNTIME_DIR}
          -DGENERATOR=${datagen_program} ${datagen_build_option}
          -P ${CMAKE_SOURCE_DIR}/cmake/DataCache.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${datagen_stamp}
  DEPENDS ${datagen_depends} ${datagen_inputs} ${CMAKE_SOURCE_DIR}/cmake/DataCache.cmake
          ${CMAKE_SOURCE_DIR}/cmake/DataGeneratorBuild.cmake
  COMMENT "Laying out the game data (generated once per version of its sources, see cmake/DataCache.cmake)"
  # Straight to the terminal or log, not held back until the step ends: the
  # generator's stages say when they start and end, over minutes.
  USES_TERMINAL
  VERBATIM)
add_custom_target(koravel_generated_data ALL DEPENDS ${datagen_stamp})
