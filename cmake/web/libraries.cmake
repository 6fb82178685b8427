# The browser build's libraries, built by tools/web-deps into one prefix, which is given as
# CMAKE_PREFIX_PATH (web/build does it).
set(CASTRA_BENCH OFF CACHE BOOL "" FORCE)
set(CASTRA_FUZZ OFF CACHE BOOL "" FORCE)
# The game's files are packed into the page's data file, at the root of its file system.
set(CASTRA_CONTENT_DIR_AT_RUN "/content")
set(CASTRA_GENERATED_DIR_AT_RUN "/generated")

find_file(CASTRA_WEB_ALIASES castra-web/aliases.cmake PATH_SUFFIXES lib/cmake REQUIRED)
include("${CASTRA_WEB_ALIASES}")

# Exceptions are caught only when everything is built and linked with them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# CMake knows no whole-archive linking for this platform; wasm-ld has it.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
  "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
