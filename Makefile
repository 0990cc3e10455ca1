# The two commands a newcomer needs: `make demo` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz

.PHONY: all programs deps test-deps configure build test test-sanitize fuzz cross-deps cross-check \
	windows windows-package test-windows demo run bench package clean

# Plain `make`: the programs, with only what building them needs. A build folder that
# `make test` configured keeps its tests.
all: programs

deps:
	@tools/install-deps.sh

test-deps: deps
	@tools/install-deps.sh tools/packages-test.txt

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DPHRASECOUNT_BUILD_TESTS=OFF \
		-DPHRASECOUNT_BUILD_BENCH=OFF

configure: $(BUILD)/build.ninja

programs: deps configure
	cmake --build $(BUILD)

# Everything, the tests and the benchmarks included.
build: test-deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DPHRASECOUNT_BUILD_TESTS=ON \
		-DPHRASECOUNT_BUILD_BENCH=ON
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: test-deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DPHRASECOUNT_SANITIZE=ON -DPHRASECOUNT_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure --timeout 600

# Each fuzzer for FUZZ_SECONDS, starting from its kept inputs.
fuzz: deps
	@tools/install-deps.sh tools/packages-fuzz.txt
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DPHRASECOUNT_FUZZ=ON -DPHRASECOUNT_BUILD_TESTS=OFF -DPHRASECOUNT_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target fuzzers
	tools/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The toolkit-free core and the fetch must stay portable: they and their tests are built for
# Windows with MinGW-w64 and run under Wine, headless. $(CROSS_BUILD) keeps Wine's prefix as
# well, so only the first run waits for Wine to set itself up. Not part of `make test`.
CROSS_BUILD ?= build-cross
CROSS_WINE = WINEPREFIX=$(CURDIR)/$(CROSS_BUILD)/wineprefix WINEDEBUG=-all \
	WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=

cross-deps:
	@tools/install-deps.sh tools/packages-cross.txt

$(CROSS_BUILD)/build.ninja: | cross-deps
	cmake -S tools/cross -B $(CROSS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tools/mingw-toolchain.cmake

cross-check: cross-deps $(CROSS_BUILD)/build.ninja
	cmake --build $(CROSS_BUILD)
	@test -d $(CROSS_BUILD)/wineprefix || { echo "setting up Wine in $(CROSS_BUILD)/wineprefix"; \
		$(CROSS_WINE) wineboot --init 2>$(CROSS_BUILD)/wineboot.log || \
		{ cat $(CROSS_BUILD)/wineboot.log; rm -rf $(CROSS_BUILD)/wineprefix; exit 1; }; }
	cd $(CROSS_BUILD) && ctest --output-on-failure --timeout 300

# The program for Windows, cross-built with MinGW-w64: build-windows/phrasecount.exe, the
# window on the system's own controls, one file that needs nothing but Windows' own DLLs.
WINDOWS_BUILD ?= build-windows

$(WINDOWS_BUILD)/build.ninja: | cross-deps
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tools/mingw-toolchain.cmake

windows: cross-deps $(WINDOWS_BUILD)/build.ninja
	cmake --build $(WINDOWS_BUILD)

# A zip and an installer (NSIS, built here by CPack) in $(WINDOWS_BUILD):
# phrasecount-<version>-win64.zip and phrasecount-<version>-win64.exe.
windows-package: windows
	cd $(WINDOWS_BUILD) && cpack

# The window's end-to-end tests and the installer's under Xvfb and Wine, against the Debian
# build's stand-in; screenshots of the window go to out/windows/. Wine's prefix is kept in
# $(WINDOWS_BUILD).
test-windows: deps configure windows-package
	cmake --build $(BUILD) --target phrasecount-standin phrasecount-screenshot
	mkdir -p out/windows
	cmake $(WINDOWS_BUILD) -DPHRASECOUNT_STANDIN=$(CURDIR)/$(BUILD)/tools/phrasecount-standin \
		-DPHRASECOUNT_SCREENSHOT=$(CURDIR)/$(BUILD)/tools/phrasecount-screenshot \
		-DPHRASECOUNT_SHOT_DIR=$(CURDIR)/out/windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure --timeout 900

demo: build
	tools/demo.sh $(BUILD)

# The project folder's end.txt, which the user makes (tools/demo/phrases.txt is a sample).
run: programs
	$(BUILD)/phrasecount

bench: build
	tools/bench.sh $(BUILD)

# Rewrites every C++ file to the project's layout (.clang-format); `make test` checks it.
format: test-deps
	tools/format.sh

# A .deb of the program, its menu entry and its icon: $(BUILD)/phrasecount_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(CROSS_BUILD) $(WINDOWS_BUILD)
