# The tests' share servers cipher with OpenSSL's Blowfish (Debian's
# libssl-dev), not with the client's own.
if(TARGET ZanGuiTestSupport OR TARGET ZanGui_share_bench)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
endif()
if(TARGET ZanGuiTestSupport)
  target_link_libraries(ZanGuiTestSupport PUBLIC OpenSSL::Crypto)
endif()
# The share benchmark talks to the tests' own loopback share server (built
# into it, so that the benchmark needs no test library).
if(TARGET ZanGui_share_bench)
  target_sources(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/ShareTestServer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/OpenSslBlowFish.cpp)
  target_include_directories(ZanGui_share_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(ZanGui_share_bench PRIVATE OpenSSL::Crypto)
endif()
