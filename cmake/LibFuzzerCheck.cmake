# For the fuzz harnesses' own build trees: sets FOLIUM_HAVE_LIBFUZZER when the
# compiler can link libFuzzer, and says why not otherwise. Each harness then ends
# its CMakeLists.txt early without it.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles("
  #include <cstddef>
  #include <cstdint>
  extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }" FOLIUM_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT FOLIUM_HAVE_LIBFUZZER)
  message(WARNING "clang cannot link libFuzzer here (Debian package libclang-rt-14-dev): no fuzzer built")
endif()
