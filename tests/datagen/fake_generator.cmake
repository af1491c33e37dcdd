# Stands in for the data generator in the data cache's test:
#   cmake -P fake_generator.cmake OUT ASSETS [options...]
# Writes a tree made from the assets and counts its runs in OUT/../runs.txt.
# With FAKE_GENERATOR_FAIL in the environment it writes half a tree, then fails.
set(out ${CMAKE_ARGV3})
set(assets ${CMAKE_ARGV4})
file(APPEND ${out}/../runs.txt "run\n")
file(READ ${assets}/text.txt text)
file(WRITE ${out}/data/copy.txt "${text}")
if(DEFINED ENV{FAKE_GENERATOR_FAIL})
  message(FATAL_ERROR "interrupted")
endif()
file(WRITE ${out}/gfx/picture.txt "picture of ${text}")
