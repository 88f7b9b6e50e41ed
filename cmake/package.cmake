# The Debian package: `cpack -G DEB` in the build directory writes
# skelwy_<version>_<arch>.deb holding everything that `cmake --install` puts
# in place, under /usr.
set(SKELWY_PACKAGE_CONTACT "skelwy maintainers <skelwy@example.org>"
  CACHE STRING "Maintainer named in the packages")

set(CPACK_PACKAGE_NAME skelwy)
set(CPACK_PACKAGE_VENDOR skelwy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SKELWY_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fantasy name generator for the command line and for C++")
# One line of the long description per element; CPack indents them for the
# control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "skelwy draws random fantasy names from one of its 21 built-in templates,"
  "such as MiddleEarth or Pokemon, or from a pattern in its small pattern"
  "language, drops duplicates and prints them in columns."
  "."
  "The package also holds the pattern engine as a C++ library: its headers,"
  "the library, a CMake package (skelwy::pattern) and a pkg-config file.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the Depends line from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
