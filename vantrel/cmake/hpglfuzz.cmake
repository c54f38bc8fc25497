# libFuzzer target of the HPGL reader and interpreter; not built by default.
# Configure with clang and -DVANTREL_FUZZ=ON, then build vantrel_hpgl_fuzz:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 \
#     -DCMAKE_CXX_COMPILER=clang++-14 -DVANTREL_FUZZ=ON -DVANTREL_ASAN=ON
#   build-fuzz/bin/vantrel_hpgl_fuzz -max_total_time=60 vantrel/tests/data/hpgl
# and likewise vantrel_shp_fuzz, vantrel_hpgldata_fuzz, vantrel_hpglstream_fuzz.
# The SHP big font's seeds are in vantrel/tests/data/fuzz/shp: two bytes that
# pick the character, then the font text.
if(VANTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VANTREL_FUZZ needs clang; the HPGL fuzz target is left out")
  else()
    # Coverage for the fuzzer in the library it drives.
    target_compile_options(VantrelHpgl PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(vantrel_hpgl_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/hpgl_fuzz.cpp)
    target_compile_options(vantrel_hpgl_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(vantrel_hpgl_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(vantrel_hpgl_fuzz PRIVATE VantrelHpgl)
    # The SHP big font, the instruction buffer and the serial-stream mode.
    foreach(fuzz shp hpgldata hpglstream)
      add_executable(vantrel_${fuzz}_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/${fuzz}_fuzz.cpp)
      target_compile_options(vantrel_${fuzz}_fuzz PRIVATE -fsanitize=fuzzer)
      target_link_options(vantrel_${fuzz}_fuzz PRIVATE -fsanitize=fuzzer)
      target_link_libraries(vantrel_${fuzz}_fuzz PRIVATE VantrelHpgl)
    endforeach()
  endif()
endif()
