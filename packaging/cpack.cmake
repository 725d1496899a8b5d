# The release packages, made by `make package` with cpack: a .deb from the
# Linux build; a zip and a setup program (NSIS) from the Windows build.
set(CPACK_PACKAGE_NAME identstrip)
set(CPACK_PACKAGE_VENDOR identstrip)
set(CPACK_PACKAGE_CONTACT "identstrip developers <identstrip@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy Clarion TXD and TXA exports with their IDENT numbers stripped")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "identstrip writes a copy of a Clarion TXD or TXA text export with the"
  "!!> IDENT(n) numbers stripped and every line normalised, so that diffs,"
  "reviews and version control show only real changes. It comes as a small"
  "window (identstrip) and as a command line program (identstrip-cli) that"
  "git can use as a textconv filter.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY identstrip)
# The Windows programs are stripped by the linker (cmake/mingw-i686.cmake).
if(NOT WIN32)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_per_generator.cmake)

if(WIN32)
  set(CPACK_GENERATOR "ZIP;NSIS")
  set(CPACK_SYSTEM_NAME win32)
  # Start-menu entry for the window program (bin\identstrip.exe).
  set(CPACK_PACKAGE_EXECUTABLES identstrip identstrip)
  set(CPACK_CREATE_DESKTOP_LINKS identstrip)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY identstrip)
  set(CPACK_NSIS_PACKAGE_NAME identstrip)
  set(CPACK_NSIS_DISPLAY_NAME identstrip)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/ui/pictures/identstrip.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/ui/pictures/identstrip.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\identstrip.exe")
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # The setup program's script is the project's own (nsis/NSIS.template.in,
  # found first on the module path), with its parts in nsis/.
  list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
  set(CPACK_IDENTSTRIP_NSIS_DIR ${CMAKE_CURRENT_LIST_DIR}/nsis)
  # The PATH editor that the setup program and its uninstaller carry.
  set(CPACK_IDENTSTRIP_PATH_EDITOR
      ${CMAKE_BINARY_DIR}/packaging/windows/path_entry/identstrip-path-entry.exe)
  # Signs the programs, the setup and its uninstaller when make package is
  # given a certificate (SIGN_CERT, SIGN_KEY); a no-op otherwise.
  set(CPACK_IDENTSTRIP_SIGN ${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh)
else()
  # Two packages from one build: identstrip-cli, without Qt, for command
  # lines and git; identstrip, the window, which needs it and Qt.
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL cli window)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${IDENTSTRIP_DEB_REVISION})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${IDENTSTRIP_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SOURCE identstrip)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_CLI_PACKAGE_NAME identstrip-cli)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME identstrip)
  # Each package's synopsis is the first line of its own description.
  string(JOIN "\n" CPACK_DEBIAN_CLI_DESCRIPTION
    "strip IDENT numbers from Clarion TXD and TXA exports (command line)"
    "${CPACK_PACKAGE_DESCRIPTION}"
    "."
    "This package holds identstrip-cli, which needs no desktop.")
  string(JOIN "\n" CPACK_DEBIAN_WINDOW_DESCRIPTION
    "strip IDENT numbers from Clarion TXD and TXA exports (window)"
    "${CPACK_PACKAGE_DESCRIPTION}"
    "."
    "This package holds the window; TXA and TXD files open with it.")
  # Depends: computed from the programs' shared libraries, and for the window
  # Qt's platform plugins, which no library names but without which it cannot
  # open.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS
      "identstrip-cli (= ${PROJECT_VERSION}-${IDENTSTRIP_DEB_REVISION}), qt6-qpa-plugins")
endif()

include(CPack)
