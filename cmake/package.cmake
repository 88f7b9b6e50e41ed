# The Debian packages: `cpack -G DEB` in the build directory writes, split as
# Debian splits a program and its library,
#   skelwy_<version>_<arch>.deb         the program, man page and completions
#   libskelwy-dev_<version>_<arch>.deb  headers, static library, CMake and
#                                       pkg-config packages
# each with its copyright file and changelog in /usr/share/doc/<package>.
# The libraries go to the multiarch directory when the build is configured
# with CMAKE_INSTALL_PREFIX=/usr (the "package" preset).
set(SKELWY_PACKAGE_CONTACT "skelwy maintainers <skelwy@example.org>"
  CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME skelwy)
set(CPACK_PACKAGE_VENDOR skelwy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SKELWY_PACKAGE_CONTACT}")
# Each package's description below starts with its own synopsis; an empty
# summary keeps CPack from putting one shared line in front of both.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL development)
if(SKELWY_BUILD_PROGRAM)
  list(PREPEND CPACK_COMPONENTS_ALL skelwy)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE skelwy)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the Depends lines from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_SKELWY_PACKAGE_NAME skelwy)
set(CPACK_DEBIAN_SKELWY_PACKAGE_SECTION utils)
string(JOIN "\n" CPACK_DEBIAN_SKELWY_DESCRIPTION
  "fantasy name generator for the command line"
  "skelwy draws random fantasy names from one of its 21 built-in templates,"
  "such as MiddleEarth or Pokemon, or from a pattern in its small pattern"
  "language, drops duplicates and prints them in columns."
  ""
  "This package holds the program, its manual page and its completions for"
  "bash, zsh and fish.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libskelwy-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
string(JOIN "\n" CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "fantasy name generator engine - development files"
  "skelwy draws random fantasy names from templates or from patterns in a"
  "small pattern language. Its engine is a C++20 library: compile a pattern,"
  "then draw names from it, optionally from a seeded random source."
  ""
  "This package holds the headers, the static library, the CMake package"
  "(find_package(skelwy), target skelwy::pattern) and the pkg-config file.")

# Multi-Arch: the program does the same whatever its architecture, so it
# satisfies dependencies of packages of any architecture ("foreign"). The
# development files can sit side by side for several architectures ("same")
# only while every architecture-dependent file is under lib/<triplet>.
# CPack has no setting for the field; cmake/deb-multiarch.cmake adds it to
# the packages once they are written.
set(CPACK_SKELWY_MULTIARCH skelwy=foreign)
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  list(APPEND CPACK_SKELWY_MULTIARCH libskelwy-dev=same)
else()
  message(STATUS "skelwy: the libraries go to ${CMAKE_INSTALL_LIBDIR}, not a multiarch directory; "
                 "configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian packages that use one")
endif()
set(CPACK_SKELWY_RELEASE_EPOCH ${SKELWY_RELEASE_EPOCH})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-multiarch.cmake)

# /usr/share/doc/<package>/copyright in Debian's machine-readable format,
# with the licence text taken from LICENSE: its lines after the copyright
# line, indented, with "." for an empty line.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE skelwy_license)
set(skelwy_license_text "")
set(skelwy_after_copyright OFF)
foreach(line IN LISTS skelwy_license)
  if(skelwy_after_copyright)
    if(line STREQUAL "")
      string(APPEND skelwy_license_text " .\n")
    else()
      string(APPEND skelwy_license_text " ${line}\n")
    endif()
  elseif(line MATCHES "^Copyright \\(c\\) ([0-9]+) (.*)$")
    set(skelwy_copyright "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    set(skelwy_after_copyright ON)
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" skelwy_license_text "${skelwy_license_text}")
# file(CONFIGURE) rewrites the file only when it changes.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/deb/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: skelwy
Upstream-Contact: ${SKELWY_PACKAGE_CONTACT}

Files: *
Copyright: ${skelwy_copyright}
License: Expat
Comment: The skelwy program is linked with the GCC runtime libraries
 (libstdc++, libgcc) built in; they are under the GNU GPL version 3 with the
 GCC Runtime Library Exception.

License: Expat
${skelwy_license_text}")

# The Debian changelog, from the newest entry of CHANGELOG.md: "- " items
# become "  * " items, their continuation lines follow them indented.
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
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/deb/changelog @ONLY CONTENT
"skelwy (${PROJECT_VERSION}) unstable; urgency=medium

${skelwy_changes}
 -- ${SKELWY_PACKAGE_CONTACT}  ${SKELWY_RELEASE_RFC2822}
")
find_program(SKELWY_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/deb/changelog.gz
  COMMAND ${SKELWY_GZIP} -9nkf deb/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/deb/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Compressing the Debian changelog" VERBATIM)
add_custom_target(skelwy_deb_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/deb/changelog.gz)

# Only the packages carry these: `cmake --install` of everything leaves them
# out (EXCLUDE_FROM_ALL), CPack installs each component on its own.
foreach(component_and_package skelwy:skelwy development:libskelwy-dev)
  string(REPLACE ":" ";" parts ${component_and_package})
  list(GET parts 0 component)
  list(GET parts 1 package)
  install(FILES ${PROJECT_BINARY_DIR}/deb/copyright ${PROJECT_BINARY_DIR}/deb/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
