# Lays the GLSL sources out beside the program: every shader/*.vert and
# shader/*.frag is copied to OUT_DIR with each line of the form
#   #include "lib/name.glsl"
# replaced by the text of shader/lib/name.glsl, so the driver gets plain GLSL.
# The shared pieces do not include one another.
#
#   cmake -DSOURCE_DIR=<shader folder> -DOUT_DIR=<laid-out folder> -P LayOutShaders.cmake
if(NOT SOURCE_DIR OR NOT OUT_DIR)
  message(FATAL_ERROR "LayOutShaders: SOURCE_DIR and OUT_DIR are required")
endif()

set(marker_regex "#include \"(lib/[A-Za-z0-9_]+\\.glsl)\"")
file(GLOB shader_sources ${SOURCE_DIR}/*.vert ${SOURCE_DIR}/*.frag)
file(MAKE_DIRECTORY ${OUT_DIR})
foreach(source ${shader_sources})
  file(READ ${source} text)
  string(REGEX MATCH "${marker_regex}" marker "${text}")
  while(marker)
    set(piece ${CMAKE_MATCH_1})
    if(NOT EXISTS ${SOURCE_DIR}/${piece})
      message(FATAL_ERROR "${source}: no shared piece ${piece}")
    endif()
    file(READ ${SOURCE_DIR}/${piece} piece_text)
    string(REPLACE "${marker}" "// ---- ${piece}\n${piece_text}// ---- end of ${piece}" text "${text}")
    string(REGEX MATCH "${marker_regex}" marker "${text}")
  endwhile()
  get_filename_component(name ${source} NAME)
  # Only a changed file is written, so the laid-out folder keeps its times.
  file(WRITE ${OUT_DIR}/${name}.new "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT_DIR}/${name}.new ${OUT_DIR}/${name})
  file(REMOVE ${OUT_DIR}/${name}.new)
endforeach()
