# The Debian package python3-skelwy: `cpack -G DEB` (or `cpack --preset
# python`) in a build configured by the "python" preset writes
#   python3-skelwy_<version>_<arch>.deb   the package skelwy for the system's
#                                         Python 3, its stubs and py.typed
# with its copyright file and changelog in /usr/share/doc/python3-skelwy.
# Kept apart from cmake/package.cmake, which packages the program and the C++
# library; a build makes one set or the other.
include(GNUInstallDirs)
set(SKELWY_PACKAGE_CONTACT "skelwy maintainers <skelwy@example.org>"
  CACHE STRING "Maintainer named in the packages")
set(skelwy_python_package python3-skelwy)

set(CPACK_PACKAGE_NAME skelwy)
set(CPACK_PACKAGE_VENDOR skelwy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SKELWY_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE skelwy)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${skelwy_python_package})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The extension module is built for one minor version of Python, as its
# file name (_skelwy.cpython-311-...) says; dpkg-shlibdeps adds the C and
# C++ runtimes.
math(EXPR skelwy_python_next "${Python3_VERSION_MINOR} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${skelwy_python_next})")
string(JOIN "\n" CPACK_DEBIAN_PYTHON_DESCRIPTION
  "fantasy name generator engine - Python 3 module"
  "skelwy draws random fantasy names from templates, such as MiddleEarth or"
  "Pokemon, or from patterns in a small pattern language. This module is its"
  "engine for Python: compile a pattern, then draw names from it, from a"
  "seeded generator that gives the same names as the C++ library, in"
  "parallel from several threads."
  ""
  "This package holds the module skelwy for Python 3, with its type stubs.")

# /usr/share/doc/python3-skelwy/copyright in Debian's machine-readable
# format, with the licence text of LICENSE after its copyright line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE skelwy_license)
set(skelwy_license_text "")
set(skelwy_copyright "")
foreach(line IN LISTS skelwy_license)
  if(NOT skelwy_copyright STREQUAL "")
    if(line STREQUAL "")
      string(APPEND skelwy_license_text " .\n")
    else()
      string(APPEND skelwy_license_text " ${line}\n")
    endif()
  elseif(line MATCHES "^Copyright \\(c\\) ([0-9]+) (.*)$")
    set(skelwy_copyright "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" skelwy_license_text "${skelwy_license_text}")
set(skelwy_deb_dir ${CMAKE_CURRENT_BINARY_DIR}/deb)
file(CONFIGURE OUTPUT ${skelwy_deb_dir}/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: skelwy
Upstream-Contact: ${SKELWY_PACKAGE_CONTACT}

Files: *
Copyright: ${skelwy_copyright}
License: Expat

License: Expat
${skelwy_license_text}")

# The Debian changelog, from the newest entry of CHANGELOG.md.
set(skelwy_changes "")
foreach(line IN LISTS SKELWY_RELEASE_NOTES)
  if(line MATCHES "^- (.*)")
    string(APPEND skelwy_changes "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  +(.*)")
    string(APPEND skelwy_changes "    ${CMAKE_MATCH_1}\n")
  elseif(NOT line STREQUAL "")
    string(APPEND skelwy_changes "  ${line}\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${skelwy_deb_dir}/changelog @ONLY CONTENT
"skelwy (${PROJECT_VERSION}) unstable; urgency=medium

${skelwy_changes}
 -- ${SKELWY_PACKAGE_CONTACT}  ${SKELWY_RELEASE_RFC2822}
")
find_program(SKELWY_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${skelwy_deb_dir}/changelog.gz
  COMMAND ${SKELWY_GZIP} -9nkf changelog
  DEPENDS ${skelwy_deb_dir}/changelog
  WORKING_DIRECTORY ${skelwy_deb_dir}
  COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(skelwy_python_deb_changelog ALL DEPENDS ${skelwy_deb_dir}/changelog.gz)
install(FILES ${skelwy_deb_dir}/copyright ${skelwy_deb_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${skelwy_python_package}
  COMPONENT python EXCLUDE_FROM_ALL)

include(CPack)
