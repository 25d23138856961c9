# Front door. `make play` and `make test` install what is missing, build and run.
# Knobs: BUILD_DIR, BUILD_TYPE (Release), SANITIZE=address,undefined, WERROR=1, JOBS, ARGS (for play),
# ONLINE=1 (play against a backend of its own), PORT (for server, default 8080), TESTS=regex (ctest -R filter),
# TOOLCHAIN=clang (clang 14 with libc++, in build-clang/), WEB_BUILD_DIR (build-web, for the web
# targets), WEB_PORT (for play-web, default 8000),
# FUZZ_SECONDS (how long `make fuzz` runs each fuzz target, default 20).

BUILD_TYPE ?= Release
SANITIZE   ?=
WERROR     ?= 0
TOOLCHAIN  ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(TOOLCHAIN),clang)
SUFFIX     := -clang
TOOLCHAIN_FLAGS := -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/clang-libc++.cmake
else ifneq ($(TOOLCHAIN),)
$(error TOOLCHAIN=$(TOOLCHAIN): the choices are empty (g++) or clang)
endif
ifeq ($(SANITIZE),)
BUILD_DIR  ?= build$(SUFFIX)
else
BUILD_DIR  ?= build$(SUFFIX)-sanitize
endif
EXE        := $(BUILD_DIR)/app/spike-rally
SERVER     := $(BUILD_DIR)/server/spike-rally-server
ONLINE     ?= 0
PORT       ?= 8080
WEB_BUILD_DIR ?= build-web
WEB_PORT   ?= 8000

FUZZ_SECONDS ?= 20

.PHONY: all deps configure build play server test bench soak fuzz screenshots format format-check clean web-smoke \
	web web-configure play-web test-web

all: build

deps:
	@./tools/install-deps $(TOOLCHAIN)

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(TOOLCHAIN_FLAGS) \
		-DSPIKE_SANITIZE="$(SANITIZE)" -DSPIKE_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds only what it runs: the game (and the backend with ONLINE=1), not the tests and benchmarks.
PLAY_TARGETS := spike-rally $(if $(filter 1,$(ONLINE)),spike-rally-server)
play: configure
	@[ -x $(EXE) ] || echo "play: the first build takes a few minutes; later runs start in seconds"
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(PLAY_TARGETS)
	@ONLINE=$(ONLINE) SPIKE_RALLY_SERVER=$(SERVER) ./tools/play $(EXE) $(ARGS)

# The game's backend on this machine only: http://127.0.0.1:$(PORT) (it prints the address; Ctrl-C stops it).
server: build
	@$(SERVER) --port $(PORT) --bind 127.0.0.1

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -LE soak -j $(JOBS) $(if $(TESTS),-R '$(TESTS)')

bench: build
	@./tools/run-benchmarks $(BUILD_DIR)

soak: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -L soak

# libFuzzer targets in build-fuzz/: clang 14 with g++'s C++ library (Debian's libFuzzer is built
# against it), every library instrumented and built with the address and undefined-behaviour
# sanitizers; each target then runs FUZZ_SECONDS from its seeds.
fuzz:
	@./tools/install-deps clang
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DSPIKE_FUZZ=ON -DSPIKE_SANITIZE=address,undefined \
		-DSPIKE_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@./tools/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# Each script in tests/scenarios/screens/ draws docs/screens/<script>.png, headless, on a fresh data folder,
# in the device language its "# lang:" line names (else C.UTF-8).
screenshots: build
	@mkdir -p docs/screens
	@set -e; for script in tests/scenarios/screens/*.txt; do \
		name=$$(basename $$script .txt); data=$$(mktemp -d); \
		lang=$$(sed -n 's/^# lang: *//p' $$script | head -n1); \
		env -u LC_ALL -u LC_MESSAGES LANG=$${lang:-C.UTF-8} SPIKE_RALLY_ASSETS=$(CURDIR)/assets $(EXE) --headless --data-dir $$data --seed 1 \
			--screenshot docs/screens/$$name.png --script $$script >/dev/null 2>&1 \
			|| { rm -rf $$data; echo "screenshots: $$script failed"; exit 1; }; \
		rm -rf $$data; echo "docs/screens/$$name.png"; \
	done

# The browser build: Debian's emscripten, SDL2, Bullet and SQLite built from Debian's sources once
# (tools/web-deps, into .cache/web-deps/), the game linked into one static folder,
# $(WEB_BUILD_DIR)/web/ (index.html, .js, .wasm, .data, manifest, service worker), which any web
# server can serve. None of it is part of `make test`.
web-configure:
	@./tools/install-deps web
	@JOBS=$(JOBS) ./tools/web-deps
	@cmake -S . -B $(WEB_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/emscripten.cmake \
		-DSPIKE_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) >/dev/null

web: web-configure
	@cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target spike-rally web-shell
	@echo "web: the game is in $(WEB_BUILD_DIR)/web/ (make play-web serves it)"

# Serves the folder on this machine only and prints the address to open.
play-web: web
	@node tests/web/serve.js $(WEB_BUILD_DIR)/web $(WEB_PORT)

# The web game in Debian's headless Chromium (tests/web/browser-test.js); its screenshots land in
# $(WEB_BUILD_DIR)/.
test-web: web
	@./tools/install-deps web-test
	@node tests/web/browser-test.js $(WEB_BUILD_DIR)/web $(WEB_BUILD_DIR)

# The engine's core libraries in WebAssembly, run by node (tests/web/smoke).
web-smoke: web-configure
	@cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target web_smoke
	@node $(WEB_BUILD_DIR)/tests/web/smoke/web_smoke.js

# The layout is .clang-format's, by the one clang-format it was written with.
FORMAT     := clang-format-14
SOURCES     = $$(git ls-files '*.h' '*.cpp')

format:
	@./tools/install-deps format
	@$(FORMAT) -i $(SOURCES)

format-check:
	@./tools/install-deps format
	@$(FORMAT) --dry-run -Werror $(SOURCES)

clean:
	@rm -rf build build-sanitize build-clang build-clang-sanitize build-fuzz $(WEB_BUILD_DIR)
