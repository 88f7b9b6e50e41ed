# The release this tree builds, from the newest entry of CHANGELOG.md:
#   SKELWY_RELEASE_DATE     its date, 2026-12-20
#   SKELWY_RELEASE_RFC2822  the same day as Debian's changelog writes it
#   SKELWY_RELEASE_EPOCH    its midnight UTC, in seconds since 1970
#   SKELWY_RELEASE_NOTES    its text, as a list of lines
# The date is the release's, not the build's, so that two builds of one tree
# give the same man page and packages. A SOURCE_DATE_EPOCH in the
# environment, as Debian's build tools set, wins over it.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md skelwy_changelog)
set(skelwy_heading "")
set(SKELWY_RELEASE_NOTES "")
foreach(line IN LISTS skelwy_changelog)
  # Changes not yet released gather above the newest release.
  if(line MATCHES "^## " AND NOT line STREQUAL "## Unreleased")
    if(skelwy_heading)
      break()
    endif()
    set(skelwy_heading "${line}")
  elseif(skelwy_heading AND NOT (line STREQUAL "" AND SKELWY_RELEASE_NOTES STREQUAL ""))
    list(APPEND SKELWY_RELEASE_NOTES "${line}")
  endif()
endforeach()
if(NOT skelwy_heading MATCHES "^## ([^ ]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: no release heading such as '## 1.2.3 - 2026-12-20'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, not ${PROJECT_VERSION}")
endif()

# Seconds since 1970 at midnight UTC of the release day (days from the civil
# date, counting years from March so that the leap day comes last). The "1"
# prefix keeps math() from reading "08" as octal.
math(EXPR skelwy_y "${CMAKE_MATCH_2}")
math(EXPR skelwy_m "1${CMAKE_MATCH_3} - 100")
math(EXPR skelwy_d "1${CMAKE_MATCH_4} - 100")
if(skelwy_m LESS_EQUAL 2)
  math(EXPR skelwy_y "${skelwy_y} - 1")
  math(EXPR skelwy_m "${skelwy_m} + 9")
else()
  math(EXPR skelwy_m "${skelwy_m} - 3")
endif()
math(EXPR SKELWY_RELEASE_EPOCH "(${skelwy_y} * 365 + ${skelwy_y} / 4 - ${skelwy_y} / 100 + ${skelwy_y} / 400
  + (153 * ${skelwy_m} + 2) / 5 + ${skelwy_d} - 1 - 719468) * 86400")

# string(TIMESTAMP) formats SOURCE_DATE_EPOCH, when set, rather than the clock.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SKELWY_RELEASE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(ENV{SOURCE_DATE_EPOCH} "${SKELWY_RELEASE_EPOCH}")
  set(skelwy_epoch_was_unset ON)
endif()
string(TIMESTAMP SKELWY_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SKELWY_RELEASE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
if(skelwy_epoch_was_unset)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
