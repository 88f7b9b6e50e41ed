# Install rules: the program with its man page and shell completions
# (component skelwy), and the engine as a library for other C++ programs,
# found through find_package(skelwy) or pkg-config (component development;
# a shared library itself is component runtime, its link libskelwy.so
# development). Included from the top-level CMakeLists.txt.
#
# GNUInstallDirs puts the libraries in lib/, or in the multiarch directory
# (lib/x86_64-linux-gnu) on Debian when the prefix is /usr.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Stripping on install (`cmake --install --strip`, and CPack for the
# packages) strips programs only; this finishes the job as Debian's dh_strip
# does: no .comment or .note sections, and no debugging symbols in static
# libraries. TARGET is installed in DIR, under COMPONENT.
function(skelwy_strip_more target dir component)
  if(NOT CMAKE_STRIP)
    return()
  endif()
  set(flags --remove-section=.comment --remove-section=.note)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND flags --strip-debug --enable-deterministic-archives)
  endif()
  list(JOIN flags " " flags_text)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "\${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND [[${CMAKE_STRIP}]] ${flags_text}
        \"\$ENV{DESTDIR}${dir}/$<TARGET_FILE_NAME:${target}>\" COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()

# The program, when it is built.
if(SKELWY_BUILD_PROGRAM)
  install(TARGETS skelwy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT skelwy)
  skelwy_strip_more(skelwy ${CMAKE_INSTALL_BINDIR} skelwy)
  # Man pages are installed compressed, as Debian's policy asks; gzip -n keeps
  # the file the same from build to build.
  find_program(SKELWY_GZIP gzip)
  if(SKELWY_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/skelwy.1.gz
      COMMAND ${SKELWY_GZIP} -9nkf man/skelwy.1
      DEPENDS ${PROJECT_BINARY_DIR}/man/skelwy.1
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      COMMENT "Compressing the man page" VERBATIM)
    add_custom_target(skelwy_man ALL DEPENDS ${PROJECT_BINARY_DIR}/man/skelwy.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/skelwy.1.gz
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT skelwy)
  else()
    install(FILES ${PROJECT_BINARY_DIR}/man/skelwy.1
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT skelwy)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/misc/skelwy.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME skelwy
    COMPONENT skelwy)
  install(FILES ${PROJECT_SOURCE_DIR}/misc/_skelwy
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions COMPONENT skelwy)
  install(FILES ${PROJECT_SOURCE_DIR}/misc/skelwy.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT skelwy)
endif()

# The library and its public headers. Everything under pattern/ stays private.
# A shared library is not executable (Debian's policy: mode 644).
install(TARGETS skelwy_pattern EXPORT skelwy-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(BUILD_SHARED_LIBS)
  skelwy_strip_more(skelwy_pattern ${CMAKE_INSTALL_LIBDIR} runtime)
else()
  skelwy_strip_more(skelwy_pattern ${CMAKE_INSTALL_LIBDIR} development)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/skelwy
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h")

# The CMake package: find_package(skelwy) gives the target skelwy::skelwy,
# and skelwy::pattern, its earlier name (skelwy-config.cmake.in).
set(SKELWY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/skelwy)
install(EXPORT skelwy-targets NAMESPACE skelwy:: FILE skelwy-targets.cmake
  DESTINATION ${SKELWY_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/skelwy-config.cmake.in
  ${PROJECT_BINARY_DIR}/skelwy-config.cmake INSTALL_DESTINATION ${SKELWY_CMAKE_DIR})
# Before 1.0 a new minor version may change the API, so only the same
# major.minor is accepted.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/skelwy-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/skelwy-config.cmake
              ${PROJECT_BINARY_DIR}/skelwy-config-version.cmake
  DESTINATION ${SKELWY_CMAKE_DIR} COMPONENT development)

# The pkg-config file is written while installing, for the prefix being
# installed into: the one given to `cmake --install --prefix`, or the
# packages' /usr. pkg-config --define-prefix takes the prefix to be two
# folders above the file, which holds for lib/pkgconfig: there the file
# names its folders from ${prefix}. Below a deeper libdir, such as the
# multiarch lib/x86_64-linux-gnu, that guess is wrong, so the file names its
# folders from its own place (${pcfiledir}) before it sets prefix, which
# --define-prefix then cannot rewrite: the tree may be moved either way.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(skelwy_pc_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(skelwy_pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
set(skelwy_pc_lines "prefix=@PREFIX@" "libdir=${skelwy_pc_LIBDIR}"
                    "includedir=${skelwy_pc_INCLUDEDIR}")
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" AND NOT IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}"
   AND NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  file(RELATIVE_PATH skelwy_pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  file(RELATIVE_PATH skelwy_pc_to_lib "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/${CMAKE_INSTALL_LIBDIR}")
  string(REGEX REPLACE "/$" "" skelwy_pc_to_prefix "${skelwy_pc_to_prefix}")
  string(REGEX REPLACE "/$" "" skelwy_pc_to_lib "${skelwy_pc_to_lib}")
  set(skelwy_pc_lines "libdir=\${pcfiledir}/${skelwy_pc_to_lib}"
    "includedir=\${pcfiledir}/${skelwy_pc_to_prefix}/${CMAKE_INSTALL_INCLUDEDIR}" "prefix=@PREFIX@")
endif()
list(GET skelwy_pc_lines 0 SKELWY_PC_LINE1)
list(GET skelwy_pc_lines 1 SKELWY_PC_LINE2)
list(GET skelwy_pc_lines 2 SKELWY_PC_LINE3)
install(CODE "
  get_filename_component(PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  string(CONFIGURE [[${SKELWY_PC_LINE1}]] SKELWY_PC_LINE1 @ONLY)
  string(CONFIGURE [[${SKELWY_PC_LINE2}]] SKELWY_PC_LINE2 @ONLY)
  string(CONFIGURE [[${SKELWY_PC_LINE3}]] SKELWY_PC_LINE3 @ONLY)
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  configure_file([[${PROJECT_SOURCE_DIR}/cmake/skelwy.pc.in]]
                 [[${PROJECT_BINARY_DIR}/pkgconfig/skelwy.pc]] @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/skelwy.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
