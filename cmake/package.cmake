# The Debian packages: `cpack -G DEB` in the build directory writes, split as
# Debian splits a program and its library,
#   skelwy_<version>_<arch>.deb         the program, man page and completions
#   libskelwy<soversion>_<version>_<arch>.deb
#                                       the shared library, in a shared build
#                                       (BUILD_SHARED_LIBS)
#   libskelwy-dev_<version>_<arch>.deb  headers, the static library or the
#                                       shared one's link, CMake and
#                                       pkg-config packages, API reference
# each with its copyright file and changelog in /usr/share/doc/<package>.
# The libraries go to the multiarch directory when the build is configured
# with CMAKE_INSTALL_PREFIX=/usr (the "package" and "package-shared" presets).
#
# A package is an install component named with skelwy_deb_package()
# (cmake/deb-package.cmake), as the ones at the end of this file are; any
# CMakeLists.txt of the project may name one.
set(SKELWY_PACKAGE_CONTACT "skelwy maintainers <skelwy@example.org>"
  CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME skelwy)
set(CPACK_PACKAGE_VENDOR skelwy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SKELWY_PACKAGE_CONTACT}")
# Each package's description starts with its own synopsis; an empty summary
# keeps CPack from putting one shared line in front of all of them.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE skelwy)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the Depends lines from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A package with a shared library says which package provides its SONAME
# (the shlibs file), at this version or later; cmake/deb-finish.cmake has
# ldconfig run by trigger instead of maintainer scripts (see skelwy_deb_package).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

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
# A program with the C++ runtime built in carries GCC's code, and says so.
set(skelwy_runtime_comment "")
if(SKELWY_BUILD_PROGRAM AND SKELWY_STATIC_RUNTIME)
  set(skelwy_runtime_comment "Comment: The skelwy program is linked with the GCC runtime libraries
 (libstdc++, libgcc) built in; they are under the GNU GPL version 3 with the
 GCC Runtime Library Exception.
")
endif()
# file(CONFIGURE) rewrites the file only when it changes.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/deb/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: skelwy
Upstream-Contact: ${SKELWY_PACKAGE_CONTACT}

Files: *
Copyright: ${skelwy_copyright}
License: Expat
${skelwy_runtime_comment}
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

# The packages of the program and the library. Multi-Arch: the program does
# the same whatever its architecture, so it satisfies dependencies of
# packages of any architecture ("foreign"). The library's packages can sit
# side by side for several architectures ("same") only while every
# architecture-dependent file is under lib/<triplet>.
set(skelwy_multiarch_same "")
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  set(skelwy_multiarch_same same)
else()
  message(STATUS "skelwy: the libraries go to ${CMAKE_INSTALL_LIBDIR}, not a multiarch directory; "
                 "configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian packages that use one")
endif()

# Debian names a library's package after its SONAME: libskelwy.so.0.0 is in
# libskelwy0.0.
set(SKELWY_RUNTIME_PACKAGE libskelwy${SKELWY_SOVERSION})
set(skelwy_program_depends "")
if(BUILD_SHARED_LIBS)
  # The program of a shared build links the library, which no installed
  # package holds yet: dpkg-shlibdeps finds it in the build tree, and the
  # program depends on its package as the shlibs line below says.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  set(skelwy_program_depends "${SKELWY_RUNTIME_PACKAGE} (>= ${PROJECT_VERSION})")
endif()

if(SKELWY_BUILD_PROGRAM)
  skelwy_deb_package(skelwy NAME skelwy SECTION utils MULTIARCH foreign
    DEPENDS "${skelwy_program_depends}" DESCRIPTION
    "fantasy name generator for the command line"
    "skelwy draws random fantasy names from one of its built-in templates,"
    "such as MiddleEarth or Pokemon, or from a pattern in its small pattern"
    "language, drops duplicates and prints them in columns."
    ""
    "This package holds the program, its manual page and its completions for"
    "bash, zsh and fish.")
endif()

set(skelwy_about_engine
  "skelwy draws random fantasy names from templates or from patterns in a"
  "small pattern language. Its engine is a C++20 library: compile a pattern,"
  "then draw names from it, optionally from a seeded random source.")
set(skelwy_dev_depends "")
set(skelwy_dev_library "the static library")
if(BUILD_SHARED_LIBS)
  skelwy_deb_package(runtime NAME ${SKELWY_RUNTIME_PACKAGE} SECTION libs
    MULTIARCH "${skelwy_multiarch_same}" LDCONFIG
    DESCRIPTION
    "fantasy name generator engine - shared library"
    ${skelwy_about_engine}
    ""
    "This package holds the shared library.")
  set(skelwy_dev_depends "${SKELWY_RUNTIME_PACKAGE} (= ${PROJECT_VERSION})")
  set(skelwy_dev_library "the link to the shared library")
endif()
set(skelwy_dev_tail "and the pkg-config file.")
if(SKELWY_BUILD_DOCS)
  set(skelwy_dev_tail "the pkg-config file and the API reference in HTML.")
endif()
skelwy_deb_package(development NAME libskelwy-dev SECTION libdevel
  MULTIARCH "${skelwy_multiarch_same}" DEPENDS "${skelwy_dev_depends}" DESCRIPTION
  "fantasy name generator engine - development files"
  ${skelwy_about_engine}
  ""
  "This package holds the headers, ${skelwy_dev_library},"
  "the CMake package (find_package(skelwy), target skelwy::skelwy),"
  "${skelwy_dev_tail}")
