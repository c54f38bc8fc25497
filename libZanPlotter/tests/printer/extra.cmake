# Printers are the private CUPS server's queues.
include(${CMAKE_CURRENT_SOURCE_DIR}/tests/support/cups/CupsFixture.cmake)
