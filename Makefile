# The two commands a new user needs: `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test format-check bench bench-peers sanitize fuzz tsan images clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the self-test needs, and the command line tool: tests and benchmarks wait for `make test`.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target test_hash_merge_variables_semantics informula
	@./$(BUILD_DIR)/bin/test_hash_merge_variables_semantics

test: build format-check
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every C++ source as clang-format writes it (.clang-format); `scripts/format-check --fix` rewrites them.
format-check:
	@INFORMULA_WITH_TESTS=1 ./scripts/install-deps
	@./scripts/format-check

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# `informula run` beside gawk and sqlite3 doing the same row work on PEER_ROWS generated CSV records, as a
# Markdown table; the peers are installed if absent.
PEER_ROWS ?= 1000000
bench-peers: configure
	@INFORMULA_WITH_PEERS=1 ./scripts/install-deps
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target informula
	@python3 bench/report_peers.py --rows $(PEER_ROWS) --informula $(BUILD_DIR)/bin/informula

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then all tests.
sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DINFORMULA_SANITIZE=ON > /dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (libFuzzer, clang), with its dictionary and corpus; findings land
# in build-fuzz/findings/<target>/.
FUZZ_SECONDS ?= 60
fuzz:
	@INFORMULA_WITH_FUZZ=1 ./scripts/install-deps
	@./scripts/fuzz $(FUZZ_SECONDS)

# Eight threads, each with its own evaluator, library and barcodes, under ThreadSanitizer; then the report
# library's own threads (a large CSV read in pieces, a report walked while its data is read).
tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DINFORMULA_TSAN=ON -DINFORMULA_BENCH=OFF > /dev/null
	@cmake --build build-tsan -j $(JOBS) --target threads_check test_report
	@./build-tsan/bin/threads_check
	@./build-tsan/bin/test_report --gtest_filter='StreamedWalk.*:DataReader.LargeCsv*'

# The pictures the README shows, made by the tool itself; the report page as Chromium shows its HTML.
images: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target informula
	@./$(BUILD_DIR)/bin/informula barcode --type qr --format png -o docs/qr.png 'https://example.com/informula'
	@./$(BUILD_DIR)/bin/informula barcode --type ean13 --format png -o docs/ean13.png 4006381333931
	@INFORMULA_WITH_TESTS=1 ./scripts/install-deps
	@./$(BUILD_DIR)/bin/informula run --report docs/report/albaran.json --format html -o $(BUILD_DIR)/albaran.html
	@chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=1.5 \
		--window-size=860,1160 --screenshot=docs/report-page.png file://$(abspath $(BUILD_DIR))/albaran.html 2>/dev/null

clean:
	@rm -rf $(BUILD_DIR) build-asan build-fuzz build-tsan
