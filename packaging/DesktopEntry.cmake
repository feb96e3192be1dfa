# Install-time script: writes the desktop entry for the prefix being installed to and installs
# it. The entry starts the program by its installed path; a path with a character that the
# desktop entry format would need quoted or escaped falls back to the bare name on PATH.
set(exec "${CMAKE_INSTALL_PREFIX}/${KORVANE_BINDIR}/korvane")
if(KORVANE_BINDIR MATCHES "^/")
  set(exec "${KORVANE_BINDIR}/korvane")
endif()
string(REGEX MATCH "^[A-Za-z0-9/._+,:@%=-]+$" plain "${exec}")
if(NOT plain OR NOT exec MATCHES "^/")
  set(exec korvane)
endif()
set(KORVANE_DESKTOP_EXEC "${exec}")
configure_file("${KORVANE_DESKTOP_TEMPLATE}" "${KORVANE_DESKTOP_OUTPUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KORVANE_APPLICATIONS_DIR}" TYPE FILE
     FILES "${KORVANE_DESKTOP_OUTPUT}")
