# The decoding that twinpics-decoder runs on every file, with its bounds (decode_image.cpp),
# fed arbitrary bytes: included by this folder's CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Gui)
twinpics_fuzz_target(decode_image
  SOURCES decode_image_fuzzer.cpp ${PROJECT_SOURCE_DIR}/decoder/decode_image.cpp
  LIBRARIES Qt6::Gui)
target_include_directories(fuzz_decode_image PRIVATE ${PROJECT_SOURCE_DIR}/decoder)
