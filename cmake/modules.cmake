# Include roots: every folder of sources is reachable only through an include root of its own under the
# build tree (a link to the folder), and a target gets a folder's root only by linking that folder's
# library. So `#include "lib_ads/..."` from ui/ does not resolve, and a wrong arrow fails to build.
function(wendlow_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Each engine subsystem is a static library built from the .cpp files of its folder. The libraries it
# wraps (SDL, curl, OpenSSL, Box2D) are PRIVATE: their headers never reach the game.
# Usage: wendlow_module(name dir [PUBLIC libs...] [PRIVATE libs...])
function(wendlow_module name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  wendlow_include_root(${name} engine)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# One layer of the game: a static library of every .cpp under its folder, linking only the layers below.
function(wendlow_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(${name} STATIC ${sources})
  wendlow_include_root(${name} ${name})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
