# Fails when a core source includes a Qt header.
file(GLOB_RECURSE core_files
  ${ROOT}/src/model/*.h ${ROOT}/src/model/*.cpp
  ${ROOT}/src/simulation/*.h ${ROOT}/src/simulation/*.cpp
  ${ROOT}/src/files/*.h ${ROOT}/src/files/*.cpp
  ${ROOT}/src/settings/*.h ${ROOT}/src/settings/*.cpp
  ${ROOT}/src/calculator/*.h ${ROOT}/src/calculator/*.cpp
  ${ROOT}/tools/*.cpp)
foreach(f ${core_files})
  if(f MATCHES "/ui/")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*<Q")
  if(hits)
    message(FATAL_ERROR "core file includes Qt: ${f}: ${hits}")
  endif()
endforeach()
message(STATUS "core is Qt-free (${CMAKE_ARGC} checked)")
