# Read by cpack once for each generator: the file names of the packages, the
# signing and dating of the Windows files, and the zip's flat layout.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win32-setup")
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/windows_staging.cmake")
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win32")
  # The programs beside the README rather than in bin\: the zip's folder is
  # the one to run them from or put on the PATH.
  set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/zip_layout.cmake"
                              "${CMAKE_CURRENT_LIST_DIR}/windows_staging.cmake")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # The packages' descriptions start with synopses of their own, which the
  # shared summary would otherwise precede.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
