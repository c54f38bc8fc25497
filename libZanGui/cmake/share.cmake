# The share benchmark talks to the tests' own loopback share server (built
# into it, so that the benchmark needs no test library).
if(TARGET ZanGui_share_bench)
  target_sources(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/ShareTestServer.cpp)
  target_include_directories(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()
