# Builds one target of the build tree and succeeds only when that fails with a message matching EXPECT
# (or, when EXPECT is empty, only when it builds). Usage:
#   cmake -DBUILD_DIR=... -DTARGET=... [-DEXPECT=regex] -P try_build.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but its include goes against the arrows")
elseif(NOT output MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TARGET} failed for another reason than its include:\n${output}")
endif()
