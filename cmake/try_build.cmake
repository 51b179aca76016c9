# Compiles one source with the given include folders (a "|"-separated list, in search order) and succeeds
# only when that fails with a message matching EXPECT (or, when EXPECT is empty, only when it compiles).
# The compiler's own folders (IMPLICIT) are left to it, as the build does.
# Usage: cmake -DCOMPILER=... -DSOURCE=... -DINCLUDES=a|b|... [-DIMPLICIT=a|b|...] [-DEXPECT=regex]
#          -P try_build.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" folders "${INCLUDES}")
string(REPLACE "|" ";" implicit "${IMPLICIT}")
set(flags -std=c++20 -fsyntax-only)
foreach(folder ${folders})
  if(NOT folder IN_LIST implicit)
    list(APPEND flags -I${folder})
  endif()
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
get_filename_component(name ${SOURCE} NAME_WE)
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} should compile:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${name} compiled, but its include goes against the arrows")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${name} failed for another reason than its include:\n${output}")
endif()
