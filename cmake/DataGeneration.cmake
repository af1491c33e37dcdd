# Runs the data generator at build time, writing the generated tree beside the
# program. The generator is a build tool: it always runs optimised and without
# sanitizers, so an instrumented build (CI's) builds a second, plain copy of it
# in a build tree of its own. It runs again only when it changes (a stamp file).
set(KORAVEL_DATAGEN_INSTRUMENTED OFF)
if(KORAVEL_SANITIZE OR KORAVEL_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
  set(KORAVEL_DATAGEN_INSTRUMENTED ON)
endif()

if(KORAVEL_DATAGEN_INSTRUMENTED)
  include(ExternalProject)
  set(datagen_build ${CMAKE_BINARY_DIR}/datagen-build)
  # Its configure and build write their output into log files (under
  # koravel_datagen_plain-prefix/src/koravel_datagen_plain-stamp), shown only
  # when they fail, so the outer build stays as quiet as its own configure.
  ExternalProject_Add(koravel_datagen_plain
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${datagen_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKORAVEL_DATAGEN_ONLY=ON
               -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    BUILD_COMMAND ${CMAKE_COMMAND} -DDATAGEN_BUILD_DIR=${datagen_build}
                  -P ${CMAKE_SOURCE_DIR}/cmake/DataGeneratorBuild.cmake
    BUILD_BYPRODUCTS ${datagen_build}/bin/koravel_datagen
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON
    LOG_BUILD ON
    LOG_OUTPUT_ON_FAILURE ON
    BUILD_ALWAYS ON)
  set(datagen_program ${datagen_build}/bin/koravel_datagen)
  set(datagen_target koravel_datagen_plain)
else()
  set(datagen_program $<TARGET_FILE:koravel_datagen>)
  set(datagen_target koravel_datagen)
endif()

file(GLOB_RECURSE datagen_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/datagen/*.cpp ${CMAKE_SOURCE_DIR}/tools/datagen/*.h
  ${CMAKE_SOURCE_DIR}/tools/datagen/*.txt ${CMAKE_SOURCE_DIR}/assets/*)
set(datagen_stamp ${KORAVEL_RUNTIME_DIR}/.datagen-stamp)
add_custom_command(OUTPUT ${datagen_stamp}
  COMMAND ${datagen_program} ${KORAVEL_RUNTIME_DIR} ${CMAKE_SOURCE_DIR}/assets
  COMMAND ${CMAKE_COMMAND} -E touch ${datagen_stamp}
  DEPENDS ${datagen_target} ${datagen_program} ${datagen_inputs}
  COMMENT "Generating the game data"
  VERBATIM)
add_custom_target(koravel_generated_data ALL DEPENDS ${datagen_stamp})
