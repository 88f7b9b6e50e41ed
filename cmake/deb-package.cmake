# skelwy_deb_package(), with which any CMakeLists.txt of the project names a
# Debian package, and the CPack set-up from all of them, which runs once the
# top-level CMakeLists.txt is done. Included from it before anything else
# (without SKELWY_INSTALL there are no packages, and the function does
# nothing); the settings shared by every package are in cmake/package.cmake.
if(SKELWY_INSTALL)
  include(GNUInstallDirs)
endif()

# skelwy_deb_package(<component> NAME <package> SECTION <section>
#                    [MULTIARCH foreign|same] [DEPENDS <depends>]
#                    [LDCONFIG] DESCRIPTION <synopsis> <line>...)
# makes install component <component> the Debian package <package>, with
# its copyright file and changelog. Depends found by dpkg-shlibdeps come on
# top of <depends>. LDCONFIG: the package holds a shared library, for which
# ldconfig runs after dpkg installs or removes packages. Multi-Arch: CPack
# has no setting for the field; cmake/deb-finish.cmake adds it once the
# packages are written.
function(skelwy_deb_package component)
  if(NOT SKELWY_INSTALL)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "LDCONFIG" "NAME;SECTION;MULTIARCH;DEPENDS" "DESCRIPTION")
  if(NOT arg_NAME OR NOT arg_SECTION OR NOT arg_DESCRIPTION)
    message(FATAL_ERROR "skelwy_deb_package(${component}): NAME, SECTION and DESCRIPTION are needed")
  endif()
  string(TOUPPER ${component} key)
  set_property(GLOBAL APPEND PROPERTY SKELWY_DEB_COMPONENTS ${component})
  list(JOIN arg_DESCRIPTION "\n" description)
  foreach(field NAME SECTION MULTIARCH DEPENDS LDCONFIG)
    set_property(GLOBAL PROPERTY SKELWY_DEB_${key}_${field} "${arg_${field}}")
  endforeach()
  set_property(GLOBAL PROPERTY SKELWY_DEB_${key}_DESCRIPTION "${description}")
  # Only the packages carry these: `cmake --install` of everything leaves
  # them out (EXCLUDE_FROM_ALL), CPack installs each component on its own.
  install(FILES ${PROJECT_BINARY_DIR}/deb/copyright ${PROJECT_BINARY_DIR}/deb/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${arg_NAME}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# Sets up CPack from the packages named; called once the top-level
# CMakeLists.txt is done (deferred below).
macro(skelwy_write_packages)
  get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY SKELWY_DEB_COMPONENTS)
  set(CPACK_SKELWY_MULTIARCH "")
  set(CPACK_SKELWY_LDCONFIG "")
  foreach(skelwy_component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${skelwy_component} skelwy_key)
    foreach(skelwy_field NAME SECTION DEPENDS)
      get_property(skelwy_value GLOBAL PROPERTY SKELWY_DEB_${skelwy_key}_${skelwy_field})
      if(NOT skelwy_value STREQUAL "")
        set(CPACK_DEBIAN_${skelwy_key}_PACKAGE_${skelwy_field} "${skelwy_value}")
      endif()
    endforeach()
    get_property(CPACK_DEBIAN_${skelwy_key}_DESCRIPTION GLOBAL
      PROPERTY SKELWY_DEB_${skelwy_key}_DESCRIPTION)
    # What CPack has no setting for, by package name, for cmake/deb-finish.cmake.
    get_property(skelwy_name GLOBAL PROPERTY SKELWY_DEB_${skelwy_key}_NAME)
    get_property(skelwy_multiarch GLOBAL PROPERTY SKELWY_DEB_${skelwy_key}_MULTIARCH)
    if(skelwy_multiarch)
      list(APPEND CPACK_SKELWY_MULTIARCH ${skelwy_name}=${skelwy_multiarch})
    endif()
    get_property(skelwy_ldconfig GLOBAL PROPERTY SKELWY_DEB_${skelwy_key}_LDCONFIG)
    if(skelwy_ldconfig)
      list(APPEND CPACK_SKELWY_LDCONFIG ${skelwy_name})
    endif()
  endforeach()
  set(CPACK_SKELWY_RELEASE_EPOCH ${SKELWY_RELEASE_EPOCH})
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-finish.cmake)
  include(CPack)
endmacro()
if(SKELWY_INSTALL)
  cmake_language(DEFER CALL skelwy_write_packages)
endif()
