# The plot plug-in lists the print system's printers as devices.
set(ZAN_TEST_WHOLE_RUN ON)
