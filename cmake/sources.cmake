# kivo_sources(VAR dir... [EXCLUDE dir...]): the .cpp files below the folders,
# so that a new file needs no edit of the build.
function(kivo_sources var)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set(found "")
  foreach(dir ${ARG_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND found ${files})
  endforeach()
  foreach(dir ${ARG_EXCLUDE})
    list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
