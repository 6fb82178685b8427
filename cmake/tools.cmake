# Developer tools that are not part of the game.
if(EMSCRIPTEN)
  return() # a desktop tool
endif()

# svgshow renders SVG art through SDL2_image exactly as the game loads it, into a PNG
# (one picture or a contact sheet): svgshow OUT.png content/art/*.svg
add_executable(svgshow "${CMAKE_SOURCE_DIR}/tools/svgshow.cpp")
target_compile_options(svgshow PRIVATE ${CASTRA_WARNINGS})
target_link_libraries(svgshow PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
