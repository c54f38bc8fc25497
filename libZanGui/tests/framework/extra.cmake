target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanGuiTestApplication Qt5::Network)
# The updater stand-in the tests start from the program's folder: the test
# program and the stand-in are built into a folder of their own, so that no
# fake program lies in bin/.
set_target_properties(${ZAN_TEST_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/framework)
add_executable(ZanGuiFakeUpdater ${CMAKE_CURRENT_SOURCE_DIR}/tests/framework/fakeupdater/FakeUpdater.cpp)
target_link_libraries(ZanGuiFakeUpdater PRIVATE ZanCore Qt5::Core Qt5::Network)
set_target_properties(ZanGuiFakeUpdater PROPERTIES
  OUTPUT_NAME ZanUpdater
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/framework)
add_dependencies(${ZAN_TEST_TARGET} ZanGuiFakeUpdater)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
  ZAN_FAKE_UPDATER="$<TARGET_FILE:ZanGuiFakeUpdater>")
# Folder permissions do not bind root, as CI runs: the read-only-folder test
# of the recovery panel runs through a wrapper that, as root, runs it as the
# unprivileged user 65534.
set(ZAN_READ_ONLY_TEST RecoveryTest.ReadOnlyFolderWarnsAndTheRowGoes)
set(ZAN_TEST_FILTER -${ZAN_READ_ONLY_TEST})
add_test(NAME ${ZAN_READ_ONLY_TEST}
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/framework/unprivileged.sh
          $<TARGET_FILE:${ZAN_TEST_TARGET}> ${ZAN_READ_ONLY_TEST})
set_tests_properties(${ZAN_READ_ONLY_TEST} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
