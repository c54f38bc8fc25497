# libFuzzer target of the plot-job service's sessions; not built by default.
# Configure as for the HPGL fuzz target (cmake/hpglfuzz.cmake), then build
# vantrel_plot_session_fuzz:
#   build-fuzz/bin/vantrel_plot_session_fuzz -max_total_time=60 vantrel/tests/data/fuzz/session
# Its inputs reach VANTREL_SESSION_FUZZ_MAX_LEN bytes (1 MiB) unless
# -max_len says otherwise: deep nesting only shows in large requests. The
# seed folder holds such requests.
# and likewise vantrel_udp_datagram_fuzz, over the datagram channel's
# receiving end.
if(VANTREL_FUZZ AND TARGET VantrelServer)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VANTREL_FUZZ needs clang; the session fuzz target is left out")
  else()
    target_compile_options(VantrelServer PRIVATE -fsanitize=fuzzer-no-link)
    # The frame and datagram readers and the reassembly live in the wire library.
    target_compile_options(ZanPlotWire PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(vantrel_plot_session_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/plot_session_fuzz.cpp)
    target_compile_options(vantrel_plot_session_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(vantrel_plot_session_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(vantrel_plot_session_fuzz PRIVATE VantrelServer)
    set(VANTREL_SESSION_FUZZ_MAX_LEN 1048576 CACHE STRING "Longest input of the session fuzz target, in bytes")
    target_compile_definitions(vantrel_plot_session_fuzz PRIVATE
      VANTREL_SESSION_FUZZ_MAX_LEN="${VANTREL_SESSION_FUZZ_MAX_LEN}")
    add_executable(vantrel_udp_datagram_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/udp_datagram_fuzz.cpp)
    target_compile_options(vantrel_udp_datagram_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(vantrel_udp_datagram_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(vantrel_udp_datagram_fuzz PRIVATE VantrelServer)
  endif()
endif()
