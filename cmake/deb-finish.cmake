# Run by CPack once the .deb files are written (CPACK_POST_BUILD_SCRIPTS),
# for what CPack cannot do itself: adds the Multi-Arch field to the packages
# named in CPACK_SKELWY_MULTIARCH (package=value), and in the packages named
# in CPACK_SKELWY_LDCONFIG replaces the maintainer scripts that CPack writes
# to call ldconfig with the trigger Debian wants instead. Each package is
# unpacked and built again with dpkg-deb, the files' times clamped to the
# release date.
find_program(SKELWY_DPKG_DEB dpkg-deb REQUIRED)
if(NOT CPACK_SKELWY_MULTIARCH MATCHES "libskelwy-dev=")
  message(WARNING "This build installs its libraries outside the multiarch directory, so "
    "libskelwy-dev cannot be Multi-Arch: same. Debian packages come from a build configured "
    "with -DCMAKE_INSTALL_PREFIX=/usr, such as the package preset: "
    "cmake --workflow --preset package (or package-shared)")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND ${SKELWY_DPKG_DEB} -f ${deb} Package
    OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(multiarch "")
  foreach(entry IN LISTS CPACK_SKELWY_MULTIARCH)
    if(entry MATCHES "^${package}=(.+)$")
      set(multiarch ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(ldconfig OFF)
  if(package IN_LIST CPACK_SKELWY_LDCONFIG)
    set(ldconfig ON)
  endif()
  if(NOT multiarch AND NOT ldconfig)
    continue()
  endif()

  set(tree ${CPACK_TEMPORARY_DIRECTORY}/finish/${package})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  execute_process(COMMAND ${SKELWY_DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  if(multiarch)
    # Each field on its own line, newline first, so that the first matches too.
    file(READ ${tree}/DEBIAN/control control)
    set(control "\n${control}")
    string(REGEX REPLACE "\nMulti-Arch: [^\n]*" "" control "${control}")
    string(REGEX REPLACE "(\nArchitecture: [^\n]*)" "\\1\nMulti-Arch: ${multiarch}" control "${control}")
    string(STRIP "${control}" control)
    file(WRITE ${tree}/DEBIAN/control "${control}\n")
    message(STATUS "${package}: Multi-Arch: ${multiarch}")
  endif()
  if(ldconfig)
    # CPack's scripts do nothing but call ldconfig; anything else is kept.
    foreach(script postinst postrm)
      if(EXISTS ${tree}/DEBIAN/${script})
        file(STRINGS ${tree}/DEBIAN/${script} lines REGEX "[^ \t]")
        list(FILTER lines EXCLUDE REGEX "^(#!/bin/sh|set -e|if \\[ .*|[ \t]*ldconfig|fi)$")
        if(lines)
          message(FATAL_ERROR "${package}: its ${script} does more than call ldconfig: ${lines}")
        endif()
        file(REMOVE ${tree}/DEBIAN/${script})
      endif()
    endforeach()
    file(WRITE ${tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
    file(CHMOD ${tree}/DEBIAN/triggers PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS "${package}: ldconfig by trigger")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CPACK_SKELWY_RELEASE_EPOCH}
      ${SKELWY_DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${deb}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
