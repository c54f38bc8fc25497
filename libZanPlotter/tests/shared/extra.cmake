# The device lists take in the print system's printers.
set(ZAN_TEST_WHOLE_RUN ON)
