# The built program runs as a child process; the test writes its plotter
# configuration with the engine's own writer, so it links the engine.
add_dependencies(${ZAN_TEST_TARGET} vantrel)
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter ZanPlotterTestSupport)
# The private CUPS server of the engine's printer tests, for the child that
# prints; the other children see no printer.
include(${CMAKE_SOURCE_DIR}/libZanPlotter/tests/support/cups/CupsFixture.cmake)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE
  VANTREL_PROGRAM="$<TARGET_FILE:vantrel>"
  ZAN_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/scripts")

# The program offers the print system's printers as devices.
set(ZAN_TEST_WHOLE_RUN ON)
