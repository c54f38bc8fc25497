# The tests run a ZeroMQ peer of their own.
target_link_libraries(${ZAN_TEST_TARGET} PRIVATE PkgConfig::ZMQ)
