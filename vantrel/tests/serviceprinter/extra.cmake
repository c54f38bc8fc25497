# The real plot engine behind the service, as in serverengine, and the
# private CUPS server of the engine's printer tests with their helpers.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter ZanPlotterTestSupport)
include(${CMAKE_SOURCE_DIR}/libZanPlotter/tests/support/cups/CupsFixture.cmake)
