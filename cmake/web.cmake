# The browser build of the game: castra.js, castra.wasm and castra.data (the content, the
# sounds and the font) in build/web/out; web/build makes the site of them (web/make-site.mjs).
if(NOT EMSCRIPTEN)
  return()
endif()

set(CASTRA_OUT_DIR "${CMAKE_BINARY_DIR}/out")
# Written by CMake: a `$` on the command line does not survive the way there.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\",\"$dynCall\"]")

set(CASTRA_FONT_DIR "/usr/share/fonts/truetype/dejavu")
set_target_properties(castra PROPERTIES
  OUTPUT_NAME castra
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CASTRA_OUT_DIR}")
target_link_options(castra PRIVATE
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=64MB"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"ccall\",\"UTF8ToString\",\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]"
  "SHELL:-s FORCE_FILESYSTEM=1"
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/generated/audio@/generated/audio"
  "SHELL:--preload-file ${CASTRA_FONT_DIR}/DejaVuSans.ttf@/generated/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${CASTRA_FONT_DIR}/DejaVuSans-Bold.ttf@/generated/fonts/DejaVuSans-Bold.ttf")
# The data file is packed again when the content changes.
file(GLOB_RECURSE CASTRA_WEB_CONTENT CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set_property(TARGET castra APPEND PROPERTY LINK_DEPENDS
  ${CASTRA_WEB_CONTENT} "${CMAKE_SOURCE_DIR}/web/pre.js" "${CMAKE_SOURCE_DIR}/web/library.js")

# The number conversions checked in the browser's libc++ against the shared table (run with node).
add_executable(number_text_check "${CMAKE_SOURCE_DIR}/web/number_text_check.cpp")
target_link_libraries(number_text_check PRIVATE castra_core)
target_include_directories(number_text_check PRIVATE "${CMAKE_SOURCE_DIR}/tests")
set_target_properties(number_text_check PROPERTIES SUFFIX ".js")
# node fetches nothing from a file path: the module is compiled at once from the file.
target_link_options(number_text_check PRIVATE "SHELL:-s WASM_ASYNC_COMPILATION=0" "SHELL:-s ENVIRONMENT=node")
