# Debian's hardening, as its packages are built: the compiler and linker
# flags of dpkg-buildflags with every hardening feature on (stack protector,
# _FORTIFY_SOURCE, format checks, PIE, RELRO and
# BIND_NOW). The optimisation and debug flags stay the build type's.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: the programs are built without Debian's hardening")
  return()
endif()
set(hardening_compile)
set(hardening_link)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # -O and -g come from the build type; the folder dpkg-buildflags was run in
  # is mapped away by the project's own prefix map.
  list(FILTER flags EXCLUDE REGEX "^(-O[0-9s]?|-g|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  if(kind STREQUAL LDFLAGS)
    list(APPEND hardening_link ${flags})
  else()
    list(APPEND hardening_compile ${flags})
  endif()
endforeach()
list(REMOVE_DUPLICATES hardening_compile)
add_compile_options(${hardening_compile})
add_link_options(${hardening_link})
