# The real plot engine behind the service, loaded by the core from the build's
# plug-ins folder; the test links the same library for the engine's own
# network client and plotter configuration writer.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE ZanPlotter)

# The engine behind the service offers the print system's printers too.
set(ZAN_TEST_WHOLE_RUN ON)
