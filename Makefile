# Setup and everyday commands on Debian 12. Each target installs what it lacks first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
# The build folders' own makes, run from here, need not name each folder they enter.
MAKEFLAGS += --no-print-directory
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev libgmock-dev libxxhash-dev zlib1g-dev \
	qt6-base-dev qt6-image-formats-plugins libqt6svg6 libgl-dev desktop-file-utils appstream
RUN_PACKAGES := qt6-wayland
DEMO_PACKAGES := imagemagick fonts-dejavu-core xvfb xdotool
# The fuzz targets: clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
# make bench: what the search needs without the window, and the peers it is timed against.
BENCH_PACKAGES := cmake make g++ pkg-config libxxhash-dev jdupes rdfind fdupes rmlint duff
# make bench-window: the real window under a window manager, and its pictures' latency.
WINDOW_BENCH_PACKAGES := xvfb openbox wmctrl python3-xlib bc

.PHONY: all build asan-build fuzz-build test fuzz run demo screenshot bench bench-window format \
	clean

all: build

# Installs the Debian packages among $(1) that are not installed yet.
define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

$(BUILD)/CMakeCache.txt:
	$(call install_missing,$(BUILD_PACKAGES))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	$(call install_missing,$(BUILD_PACKAGES))
	cmake --build $(BUILD) -j$$(nproc)

# The core, the window and all their tests with AddressSanitizer and UndefinedBehaviorSanitizer.
$(ASAN_BUILD)/CMakeCache.txt:
	$(call install_missing,$(BUILD_PACKAGES))
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTWINPICS_SANITIZE=ON

asan-build: $(ASAN_BUILD)/CMakeCache.txt
	$(call install_missing,$(BUILD_PACKAGES))
	cmake --build $(ASAN_BUILD) -j$$(nproc)

$(FUZZ_BUILD)/CMakeCache.txt:
	$(call install_missing,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DTWINPICS_FUZZ=ON -DTWINPICS_WINDOW=OFF -DTWINPICS_TESTS=OFF

fuzz-build: $(FUZZ_BUILD)/CMakeCache.txt
	$(call install_missing,$(BUILD_PACKAGES) $(FUZZ_PACKAGES))
	cmake --build $(FUZZ_BUILD) -j$$(nproc) --target twinpics_fuzzers

# A sanitizer's report, a leak's too, stops the program and so fails its test.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Every test of the normal build, every test again in the sanitizer build, and each fuzz
# target for a few seconds.
test: build asan-build fuzz-build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen \
	  ctest --output-on-failure -j$$(nproc)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j$$(nproc)

# Each fuzz target for FUZZ_SECONDS (default 300), two at a time; not run by CI.
fuzz: fuzz-build
	cd $(FUZZ_BUILD) && FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest --output-on-failure -j$$(nproc) --timeout $$(( $(FUZZ_SECONDS) + 300 ))

run: build
	$(call install_missing,$(RUN_PACKAGES))
	$(BUILD)/twinpics

demo: build
	$(call install_missing,$(RUN_PACKAGES) $(DEMO_PACKAGES))
	tools/make-demo.sh demo
	$(BUILD)/twinpics demo

screenshot: build
	$(call install_missing,$(DEMO_PACKAGES))
	tools/screenshot.sh $(BUILD)/twinpics resources/screenshots

# Times the search against the peers on large generated trees kept in BENCH_DIR (not run by
# CI). Options: TREES="photos scanner burst burst40 big wide", RUNS=3, BENCH_DIR (default
# /var/tmp/twinpics-bench), WALK (another twinpics-walk to time), BEFORE (a twinpics-walk
# whose pair lists must be identical), BEFORE_TIMEOUT=900, BEFORE_SKIP (trees to run it not
# on, e.g. "scanner"), BENCH_SCALE (a factor on the number of files, for a quick trial).
# See bench/run.sh --help.
bench:
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTWINPICS_WINDOW=OFF -DTWINPICS_TESTS=OFF
	cmake --build build-release -j$$(nproc) \
	  --target twinpics-walk twinpics-make-trees twinpics-bench-measure
	bench/run.sh --walk $(or $(WALK),build-release/twinpics-walk) --tools build-release \
	  $(if $(BENCH_DIR),--dir '$(BENCH_DIR)') $(if $(TREES),--trees '$(TREES)') \
	  $(if $(RUNS),--runs $(RUNS)) $(if $(BENCH_SCALE),--scale $(BENCH_SCALE)) \
	  $(if $(BEFORE),--before '$(BEFORE)') $(if $(BEFORE_TIMEOUT),--before-timeout $(BEFORE_TIMEOUT)) \
	  $(if $(BEFORE_SKIP),--before-skip '$(BEFORE_SKIP)')

bench-window: build
	$(call install_missing,$(WINDOW_BENCH_PACKAGES))
	cmake --build $(BUILD) -j$$(nproc) --target twinpics-bench-decode
	bench/window_liveness.sh $(BUILD)/twinpics
	QT_QPA_PLATFORM=offscreen $(BUILD)/twinpics-bench-decode

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
