target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication)
# A program the open-share action starts in the tests: it writes its
# arguments and its standard input to the file its environment names.
add_executable(ZanGuiFakeRecorder ${CMAKE_CURRENT_SOURCE_DIR}/tests/share/fakerecorder/Recorder.cpp)
add_dependencies(${ZAN_TEST_TARGET} ZanGuiFakeRecorder)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_RECORDER="$<TARGET_FILE:ZanGuiFakeRecorder>")
