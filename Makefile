# make run   — install what is missing, build, start the app (simulated devices)
# make test  — install what is missing, build, run every test
BUILD_DIR ?= build/cmake
JOBS ?= 2
# MAPBOX=fake starts the local fake of the map services and points the app at it.
MAPBOX ?=
# DEVICES=usb uses real iPhones and iPads (the installed app's default) instead of simulated ones.
DEVICES ?= simulated

.PHONY: all deps build run package test test-host test-ui test-browser test-tools test-e2e bench clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo --log-level=WARNING >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS) -- --no-print-directory -s

run: build
	@TERRAVO_DEVICES=$(DEVICES) scripts/run-app.sh $(BUILD_DIR)/terravo "$(MAPBOX)"

# A Debian package of the installed app in $(BUILD_DIR) (terravo_<version>_<arch>.deb).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null && ls -1 $(abspath $(BUILD_DIR))/terravo_*.deb

test: build
	@$(MAKE) --no-print-directory test-host test-ui test-tools test-browser test-e2e

test-host:
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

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

clean:
	rm -rf build
