# Sessions run against the fake plot engine, loaded as the core's plug-in.
add_dependencies(${ZAN_TEST_TARGET} VantrelFakeEngine)
target_compile_definitions(${ZAN_TEST_TARGET} PRIVATE ZAN_FAKE_PLUGIN_DIR="${VANTREL_FAKE_PLUGIN_DIR}")
