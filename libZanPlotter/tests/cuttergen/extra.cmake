# The graph and paper builders of the generator tests.
target_sources(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../generator/GeneratorFixtures.cpp)
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../generator)
# The configuration-folder fixture of the plotter file tests.
target_include_directories(${ZAN_TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../plotterfiles)
