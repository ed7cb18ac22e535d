#!/bin/sh
# Builds and runs the consumer project the three ways a user links informula: find_package after an
# install into a temporary prefix, add_subdirectory of the source tree, and pkg-config.
# Usage: check.sh SOURCE_DIR BUILD_DIR WORK_DIR
set -eu
src=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
consumer="$src/tests/consumer"

cmake --install "$build" --prefix "$work/prefix" > /dev/null

echo "== find_package"
cmake -S "$consumer" -B "$work/package" -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/package" > /dev/null
"$work/package/consumer"
"$work/package/report_host"

echo "== pkg-config"
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --exists informula
# shellcheck disable=SC2046
# shellcheck disable=SC2086
${CXX:-c++} ${CXXFLAGS:-} ${LDFLAGS:-} -o "$work/pkgconfig-consumer" "$consumer/main.cpp" \
    $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs informula)
"$work/pkgconfig-consumer"
# shellcheck disable=SC2046
# shellcheck disable=SC2086
${CXX:-c++} ${CXXFLAGS:-} ${LDFLAGS:-} -o "$work/pkgconfig-report-host" "$consumer/report_host.cpp" \
    $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs informula)
"$work/pkgconfig-report-host"

echo "== add_subdirectory"
# Unoptimised: this way rebuilds the libraries, and only the linking is under test.
cmake -S "$consumer" -B "$work/subdirectory" -DINFORMULA_FROM=subdirectory -DINFORMULA_SOURCE_DIR="$src" \
    -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$work/subdirectory" -j "$(nproc 2>/dev/null || echo 2)" > /dev/null
"$work/subdirectory/consumer"
"$work/subdirectory/report_host"
# Nothing of informula's own test or tool targets came along, and nothing was written outside the
# consumer's build tree.
if [ -d "$work/subdirectory/bin" ] || grep -q "test_values\|informula_cli" "$work/subdirectory/Makefile" 2>/dev/null; then
    echo "the subdirectory build pulled in informula's tests or tools" >&2
    exit 1
fi
