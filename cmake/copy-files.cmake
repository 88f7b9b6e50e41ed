# skelwy_copy_files(<variable> FROM <dir> TO <dir> FILES <file>...
#                   [DEPENDS <dependency>...])
# copies each <file> from FROM to TO at build time, again whenever it
# changes, and appends the copies' paths to <variable>. A copy depends on
# its source file, or, with DEPENDS, on the dependencies given instead: for
# files that another rule of the build makes.
function(skelwy_copy_files variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FROM;TO" "FILES;DEPENDS")
  if(NOT arg_FROM OR NOT arg_TO OR NOT arg_FILES)
    message(FATAL_ERROR "skelwy_copy_files(${variable}): FROM, TO and FILES are needed")
  endif()
  set(copies ${${variable}})
  foreach(file IN LISTS arg_FILES)
    if(arg_DEPENDS)
      set(depends ${arg_DEPENDS})
    else()
      set(depends ${arg_FROM}/${file})
    endif()
    add_custom_command(OUTPUT ${arg_TO}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${arg_FROM}/${file} ${arg_TO}/${file}
      DEPENDS ${depends} VERBATIM)
    list(APPEND copies ${arg_TO}/${file})
  endforeach()
  set(${variable} ${copies} PARENT_SCOPE)
endfunction()
