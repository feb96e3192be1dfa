# How Korvane is installed (cmake --install <build> --prefix P) and packaged (cpack):
#
#   P/bin/korvane                                  the program
#   P/share/korvane/Data/Data.pp                   the picture pack
#   P/share/korvane/sound/1.xm, 2.xm               the tunes
#   P/share/applications/korvane.desktop           the desktop entry
#   P/share/icons/hicolor/NxN/apps/korvane.png     the icon at 32, 64, 128 and 256 pixels
#
# The installed program finds its data from its own path (bin/../share/korvane) and keeps
# each player's settings and scores in the player's data folder (src/platform/RunFolder.h).
# The desktop entry names the program by its installed path, so that the menu starts the
# right copy whatever the prefix; a path that a desktop entry would have to quote falls back
# to the bare name, found on PATH.
include(GNUInstallDirs)

# Where the installed program looks for its data, relative to its own folder.
file(RELATIVE_PATH KORVANE_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/korvane)
set_source_files_properties(src/platform/RunFolder.cpp PROPERTIES
  COMPILE_DEFINITIONS "KORVANE_SHARE_FROM_BIN=\"${KORVANE_SHARE_FROM_BIN}\"")

install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KORVANE_RUN_DIR}/Data/Data.pp DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane/Data)
install(FILES ${KORVANE_RUN_DIR}/sound/1.xm ${KORVANE_RUN_DIR}/sound/2.xm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane/sound)
install(DIRECTORY ${KORVANE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "korvane.png")

# The desktop entry is written at install time, when the prefix is known.
install(CODE "
  set(KORVANE_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/korvane.desktop.in\")
  set(KORVANE_DESKTOP_OUTPUT \"${CMAKE_BINARY_DIR}/desktop/korvane.desktop\")
  set(KORVANE_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KORVANE_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)

# The Debian package: cpack --config <build>/CPackConfig.cmake (or cd <build> && cpack).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(KORVANE_PACKAGE_MAINTAINER "Korvane developers <korvane@localhost>" CACHE STRING
    "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${KORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2-D arcade game of naval defence")
# The long description under the summary line, one paragraph.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Your ship sails along the bottom of the screen and turns and fires its guns
at enemy ships, coastal guns, bombers and gunships; a supply plane drops
bonuses, and every third level is a harbour assault. Keyboard, mouse or a
game controller; a top-ten table and an online world table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them, and the typeface the texts
# are drawn in; the desktop opens the links through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-leckerli-one")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
