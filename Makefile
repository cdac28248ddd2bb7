# make run   — install what is missing, build, start the app (simulated devices)
# make test  — install what is missing, build, run every test
# make windows — cross-build the host logic, its Windows glue, mobile_device.dll and their tests
BUILD_DIR ?= build/cmake
WINDOWS_BUILD_DIR ?= build/windows
JOBS ?= 2
# The ASan + UBSan tree with the fuzz targets (clang).
SANITIZE_DIR ?= build/sanitize
# Seconds per fuzz target: `make fuzz`, and the short run inside `make test`.
FUZZ_SECONDS ?= 300
FUZZ_SMOKE_SECONDS ?= 3
# MAPBOX=fake starts the local fake of the map services and points the app at it.
MAPBOX ?=
# DEVICES=usb uses real iPhones and iPads (the installed app's default) instead of simulated ones.
DEVICES ?= simulated

.PHONY: all deps build windows run package test test-host test-windows test-sanitize test-ui test-browser test-tools test-e2e fuzz bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) -- --no-print-directory -s

# No debug info under wine: test executables of 4 MB instead of 26 MB. The toolchain is given
# only when the build folder is new; CMake keeps it.
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release --log-level=WARNING \
		$(if $(wildcard $(WINDOWS_BUILD_DIR)/CMakeCache.txt),,--toolchain cmake/mingw-w64-x86_64.cmake) >/dev/null
	@cmake --build $(WINDOWS_BUILD_DIR) -j$(JOBS) -- --no-print-directory -s

run: build
	@TERRAVO_DEVICES=$(DEVICES) scripts/run-app.sh $(BUILD_DIR)/terravo "$(MAPBOX)"

# A Debian package of the installed app in $(BUILD_DIR) (terravo_<version>_<arch>.deb).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null && ls -1 $(abspath $(BUILD_DIR))/terravo_*.deb

test: build windows
	@$(MAKE) --no-print-directory test-host test-windows test-sanitize test-ui test-tools test-browser test-e2e

test-host:
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

test-windows:
	@scripts/test-windows.sh $(WINDOWS_BUILD_DIR) $(JOBS)

sanitize-build: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRAVO_SANITIZE=ON \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 --log-level=WARNING >/dev/null
	@cmake --build $(SANITIZE_DIR) -j$(JOBS) --target sanitize_checks -- --no-print-directory -s

# Host and device tests under ASan + UBSan, then each fuzz target briefly on its corpus.
test-sanitize: sanitize-build
	@ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j$(JOBS)
	@scripts/run-fuzzers.sh $(SANITIZE_DIR) $(FUZZ_SMOKE_SECONDS)

fuzz: sanitize-build
	@scripts/run-fuzzers.sh $(SANITIZE_DIR) $(FUZZ_SECONDS)

test-ui:
	@npm run --silent typecheck
	@npm run --silent test:ui

test-tools:
	@node --test tools/

test-browser:
	@npm run --silent test:browser

test-e2e:
	@TERRAVO_BIN=$(abspath $(BUILD_DIR))/terravo node --test --test-concurrency=1 tests/e2e/

bench: build
	@$(BUILD_DIR)/host_bench
	@TERRAVO_BIN=$(abspath $(BUILD_DIR))/terravo node tests/e2e/bench.mjs
	@npm run --silent bench:offline
	@node tools/bench/offline-map-load.mjs
	@npm run --silent bench:route
	@npm run --silent bench:gpx

clean:
	rm -rf build
