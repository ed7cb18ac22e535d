# Side-by-side benchmark of the barcode encoders against the C/C++ barcode libraries packaged in Debian
# (libqrencode-dev, libzint-dev, libdmtx-dev, libzxing-dev), run in one process on the same inputs.
# Optional: the peers are installed by `INFORMULA_WITH_PEERS=1 scripts/install-deps`; without them the
# target stays out of the default build and this file configures cleanly.
if(NOT TARGET bench_barcode_peers)
  return()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(PEER_QRENCODE QUIET IMPORTED_TARGET libqrencode)
  pkg_check_modules(PEER_DMTX QUIET IMPORTED_TARGET libdmtx)
endif()
find_path(PEER_ZINT_INCLUDE_DIR zint.h)
find_library(PEER_ZINT_LIBRARY zint)
find_package(ZXing CONFIG QUIET)

if(PEER_QRENCODE_FOUND AND PEER_DMTX_FOUND AND PEER_ZINT_INCLUDE_DIR AND PEER_ZINT_LIBRARY AND TARGET ZXing::ZXing)
  target_include_directories(bench_barcode_peers PRIVATE ${PEER_ZINT_INCLUDE_DIR})
  target_link_libraries(bench_barcode_peers PRIVATE PkgConfig::PEER_QRENCODE PkgConfig::PEER_DMTX
                        ${PEER_ZINT_LIBRARY} ZXing::ZXing)
  target_compile_definitions(bench_barcode_peers PRIVATE INFORMULA_BARCODE_PEERS=1)
  message(STATUS "bench_barcode_peers: libqrencode, zint, libdmtx and zxing-cpp found")
else()
  set_target_properties(bench_barcode_peers PROPERTIES EXCLUDE_FROM_ALL TRUE)
  message(STATUS "bench_barcode_peers: skipped (needs libqrencode, zint, libdmtx and zxing-cpp)")
endif()
