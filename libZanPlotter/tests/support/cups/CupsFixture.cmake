# The private CUPS server of the printer tests (CupsServer.cmake): a test
# folder's extra.cmake includes this file and its tests then run once the
# server is up. ZAN_CUPS_DIR is compiled in (see support/PrinterSupport.h).
include(${CMAKE_CURRENT_LIST_DIR}/CupsServer.cmake)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_CUPS_DIR="${ZAN_CUPS_DIR}")
list(APPEND ZAN_TEST_PROPERTIES FIXTURES_REQUIRED ZanCups)
