# The graph and paper builders of the default generator's tests.
target_sources(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/generator/GeneratorFixtures.cpp)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/generator)
