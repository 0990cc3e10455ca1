# The two commands a newcomer needs: `make demo` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz

.PHONY: all programs deps test-deps configure build test test-sanitize fuzz windows-deps \
	windows-configure windows \
	windows-package test-windows cross-check bench-windows demo run bench package clean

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

# The suite on the machine's cores (CTEST_PARALLEL_LEVEL, when set, says how many tests at
# once); the tests that cannot share the machine hold a RESOURCE_LOCK or run alone
# (RUN_SERIAL).
CTEST_JOBS ?= $(or $(CTEST_PARALLEL_LEVEL),$(shell nproc))

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j$(CTEST_JOBS)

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

# The Windows build: phrasecount.exe (the window on the system's own controls) and
# phrasecount-batch.exe, cross-built with MinGW-w64 from the same tree as the Debian
# programs, each one file that needs nothing but Windows' own DLLs. `windows-package` puts
# them in a zip and an installer (NSIS). `test-windows` runs the test suites, both programs
# end to end (the window on a virtual display) and the installer under Wine, beside the
# Debian build's program and stand-in. $(WINDOWS_BUILD) keeps Wine's prefix and the locales
# the tests run under, so only the first run waits for their set-up. Not part of `make test`.
WINDOWS_BUILD ?= build-windows

windows-deps:
	@tools/install-deps.sh tools/packages-cross.txt

# The one tree, configured with the MinGW-w64 toolchain. A folder configured when the
# Windows build had a tree of its own (tools/cross) is configured afresh; its Wine prefix
# and locales stay.
windows-configure: windows-deps
	@if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/tools/cross$$' $(WINDOWS_BUILD)/CMakeCache.txt; \
		then rm -rf $(WINDOWS_BUILD)/CMakeCache.txt $(WINDOWS_BUILD)/CMakeFiles \
			$(WINDOWS_BUILD)/build.ninja; fi
	@[ -f $(WINDOWS_BUILD)/build.ninja ] || cmake -S . -B $(WINDOWS_BUILD) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/tools/mingw-toolchain.cmake \
		-DNATIVE_BUILD=$(abspath $(BUILD))

windows: windows-configure
	cmake --build $(WINDOWS_BUILD) --target phrasecount phrasecount-batch phrasecount-report

# $(WINDOWS_BUILD)/phrasecount-<version>-win64.zip and phrasecount-<version>-win64.exe.
windows-package: windows
	cd $(WINDOWS_BUILD) && cpack

test-windows: windows deps configure
	cmake --build $(BUILD) --target phrasecount-batch phrasecount-standin phrasecount-screenshot \
		phrasecount-report
	cmake --build $(WINDOWS_BUILD)
	tools/wine_setup.sh $(WINDOWS_BUILD)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure --timeout 900

# The former name of the Windows check.
cross-check: test-windows

# The window's panes and list beside the stock controls, under Wine on a virtual display.
bench-windows: windows
	cmake --build $(WINDOWS_BUILD) --target phrasecount-window-bench phrasecount-probe
	tools/wine_setup.sh $(WINDOWS_BUILD)
	bench/windows/bench.sh $(WINDOWS_BUILD)

# Only what the demo runs, also in a build folder that `make test` configured.
demo: deps configure
	cmake --build $(BUILD) --target phrasecount phrasecount-standin phrasecount-screenshot
	tools/demo.sh $(BUILD)

# The project folder's end.txt, which the user makes (tools/demo/phrases.txt is a UTF-8
# sample: iconv -f UTF-8 -t GBK tools/demo/phrases.txt > end.txt).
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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
