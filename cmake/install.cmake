# Installing the game like any desktop program, and its Debian package (cpack -G DEB).
if(EMSCRIPTEN)
  return() # the browser build is served, not installed
endif()
include(GNUInstallDirs)

# The binary looks for its content here, relative to its own folder, before the source tree.
file(RELATIVE_PATH CASTRA_SHARE_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_DATADIR}/castra")
target_compile_definitions(castra_app PRIVATE CASTRA_SHARE_FROM_BIN="${CASTRA_SHARE_FROM_BIN}")

install(TARGETS castra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/content/" DESTINATION "${CMAKE_INSTALL_DATADIR}/castra/content"
  PATTERN "README.md" EXCLUDE)
# What the build makes (the sounds), when it has made any.
install(DIRECTORY "${CMAKE_BINARY_DIR}/generated/" DESTINATION "${CMAKE_INSTALL_DATADIR}/castra/generated"
  OPTIONAL)
install(FILES "${CMAKE_SOURCE_DIR}/dist/castra.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/dist/castra.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_SOURCE_DIR}/dist/io.github.castra.Castra.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(CPACK_PACKAGE_NAME castra)
set(CPACK_PACKAGE_VENDOR "Castra")
set(CPACK_PACKAGE_VERSION "0.1.0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Build a Roman army camp and defend it")
set(CPACK_PACKAGE_CONTACT "Castra developers <castra@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The texts are drawn in DejaVu Sans, from the system's fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
