# Fails when a window part below the application includes one of its headers:
# editor/, dialogs/, print/, about/ and the window halves of settings/ and
# calculator/ never include app/ (includes point down only).
set(parts editor dialogs print about settings/ui calculator/ui)
set(checked 0)
foreach(part ${parts})
  file(GLOB_RECURSE files ${ROOT}/src/${part}/*.h ${ROOT}/src/${part}/*.cpp)
  foreach(f ${files})
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*[\"<]app/")
    if(hits)
      message(SEND_ERROR "${f} includes the application: ${hits}")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no window part found under ${ROOT}/src")
endif()
message(STATUS "includes point down (${checked} files checked)")
