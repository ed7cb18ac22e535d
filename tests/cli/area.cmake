target_link_libraries(${target} PRIVATE informula_cli)
add_dependencies(${target} informula)
# The barcode pictures are proved by reading them back: PNG files with libpng, the symbols in them with
# zxing-cpp (Debian libzxing-dev), a reader written independently of the encoders. Its CMake package
# provides ZXing::ZXing; pkg-config is the fallback. Another area of this directory may have found it
# already, and its imported targets cannot be made twice.
find_package(PNG REQUIRED)
target_link_libraries(${target} PRIVATE PNG::PNG)
if(NOT TARGET ZXing::ZXing AND NOT TARGET PkgConfig::ZXING)
  find_package(ZXing CONFIG QUIET)
endif()
if(TARGET ZXing::ZXing)
  target_link_libraries(${target} PRIVATE ZXing::ZXing)
else()
  if(NOT TARGET PkgConfig::ZXING)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
  endif()
  target_link_libraries(${target} PRIVATE PkgConfig::ZXING)
endif()
# Result::text() and ecLevel() as std::string (zxing-cpp 1.4 still defaults to std::wstring).
target_compile_definitions(${target} PRIVATE ZX_USE_UTF8)
