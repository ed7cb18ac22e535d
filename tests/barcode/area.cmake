# The barcode tests prove every symbol by decoding it with an independent reader, zxing-cpp (Debian
# libzxing-dev). Its CMake package provides ZXing::ZXing; pkg-config is the fallback.
find_package(ZXing CONFIG QUIET)
if(TARGET ZXing::ZXing)
  target_link_libraries(${target} PRIVATE ZXing::ZXing)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
  target_link_libraries(${target} PRIVATE PkgConfig::ZXING)
endif()
# Result::text() and ecLevel() as std::string (zxing-cpp 1.4 still defaults to std::wstring).
target_compile_definitions(${target} PRIVATE ZX_USE_UTF8)
