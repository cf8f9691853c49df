# Makes the target nelvo_cloudstore available to the folder that includes this file (the
# upload tests and the upload benchmark, which is built without the test folders too).
if(NOT TARGET nelvo_cloudstore)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support/cloudstore ${CMAKE_BINARY_DIR}/tests/support/cloudstore)
endif()
