# Include roots: every folder of sources is reachable only through an include root of its own under the
# build tree (a link to the folder), and a target gets a folder's root only by linking that folder's
# library. So `#include "lib_ads/..."` from ui/ does not resolve, and a wrong arrow fails to build.
# path is the folder (or single header) as the sources spell it: "ui", "engine/core", "engine/runtime.h".
function(wendlow_include_root target path)
  string(REPLACE "/" "_" root_name ${path})
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  if(NOT EXISTS ${root}/${path})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Each engine subsystem is a static library built from the .cpp files of its folder, reachable as
# "engine/<dir>/..." only by targets that link it. The libraries it wraps (SDL, curl, OpenSSL, Box2D) are
# PRIVATE: their headers never reach the game.
# Usage: wendlow_module(name dir [PUBLIC libs...] [PRIVATE libs...])
function(wendlow_module name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  wendlow_include_root(${name} engine/${dir})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# The fence: the system's include folder holds the headers of the libraries the engine wraps, where linking
# cannot hide them. So for each of them the build writes a stand-in of every header that stops the
# compile, in a folder searched before the system's. Only the sources of game folders get it (PRIVATE to
# their libraries); the engine modules and desktop/ see the real headers.
set(WENDLOW_FENCE_DIR ${PROJECT_BINARY_DIR}/fence)
foreach(wrapped SDL2 box2d curl openssl)
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    file(GLOB_RECURSE headers RELATIVE ${dir} ${dir}/${wrapped}/*)
    foreach(header ${headers})
      set(why "<${header}> is for the engine module that wraps ${wrapped}: include that module's header")
      file(CONFIGURE OUTPUT ${WENDLOW_FENCE_DIR}/${header} CONTENT "#error \"${why}\"\n")
    endforeach()
  endforeach()
endforeach()
function(wendlow_fence target)
  target_include_directories(${target} BEFORE PRIVATE ${WENDLOW_FENCE_DIR})
  set_property(TARGET ${target} PROPERTY WENDLOW_FENCED ON)
endfunction()

# One layer of the game: a static library of every .cpp under its folder, linking only the layers below,
# behind the fence.
function(wendlow_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  add_library(${name} STATIC ${sources})
  wendlow_include_root(${name} ${name})
  wendlow_fence(${name})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()
