# Numbers shown and read back: once more under a decimal-comma locale.
set(ZAN_TEST_LOCALE_PASS ON)
