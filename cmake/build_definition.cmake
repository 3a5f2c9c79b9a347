# Reads the build definition, build.mk at the top of the sources: each line
# "NAME := words" becomes the list variable NAME, and the library's sources
# (every .cpp file of the folders it names) the list VANTEL_LIBRARY_SOURCES,
# in the caller's scope. A change of the file configures the build anew.
set(VANTEL_BUILD_DEFINITION ${CMAKE_CURRENT_LIST_DIR}/../build.mk)
get_filename_component(VANTEL_BUILD_DEFINITION ${VANTEL_BUILD_DEFINITION} ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTEL_BUILD_DEFINITION})
file(STRINGS ${VANTEL_BUILD_DEFINITION} vantel_definition_lines REGEX "^[A-Z0-9_]+ :=")
foreach(line IN LISTS vantel_definition_lines)
  string(REGEX MATCH "^([A-Z0-9_]+) :=[ ]*(.*)$" matched "${line}")
  separate_arguments(value UNIX_COMMAND "${CMAKE_MATCH_2}")
  set(${CMAKE_MATCH_1} ${value})
endforeach()

get_filename_component(vantel_source_root ${VANTEL_BUILD_DEFINITION} DIRECTORY)
set(VANTEL_LIBRARY_SOURCES)
foreach(folder IN LISTS VANTEL_LIBRARY_FOLDERS)
  file(GLOB sources CONFIGURE_DEPENDS ${vantel_source_root}/${folder}/*.cpp)
  list(APPEND VANTEL_LIBRARY_SOURCES ${sources})
endforeach()
