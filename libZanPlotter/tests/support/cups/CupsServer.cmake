# The private CUPS server of the printer tests, started and stopped around
# the tests that need it as the CTest fixture ZanCups. ZAN_CUPS_DIR holds its
# socket, its spool and, when no server could be started, the file
# "unavailable" saying why.
set(ZAN_CUPS_DIR ${CMAKE_BINARY_DIR}/cups-fixture)
set(ZAN_CUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cups-fixture.sh)
# Once for the whole build: test folders of several deliverables use it.
get_property(ZAN_CUPS_FIXTURE_ADDED GLOBAL PROPERTY ZAN_CUPS_FIXTURE_ADDED)
if(NOT ZAN_CUPS_FIXTURE_ADDED)
  set_property(GLOBAL PROPERTY ZAN_CUPS_FIXTURE_ADDED TRUE)
  add_test(NAME ZanCupsServerStart COMMAND bash ${ZAN_CUPS_SCRIPT} start ${ZAN_CUPS_DIR})
  add_test(NAME ZanCupsServerStop COMMAND bash ${ZAN_CUPS_SCRIPT} stop ${ZAN_CUPS_DIR})
  set_tests_properties(ZanCupsServerStart PROPERTIES FIXTURES_SETUP ZanCups TIMEOUT 60)
  set_tests_properties(ZanCupsServerStop PROPERTIES FIXTURES_CLEANUP ZanCups TIMEOUT 60)
endif()
