# The two commands a newcomer needs: `make demo` and `make test`.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_SECONDS ?= 60
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz

.PHONY: all deps configure build test test-sanitize fuzz cross-check demo run bench package clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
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

# The toolkit-free core must stay portable: compile it for Windows with MinGW-w64.
MINGW_CXX ?= x86_64-w64-mingw32-g++-posix
cross-check:
	@tools/install-deps.sh tools/packages-cross.txt
	@for source in lookup/*.cpp; do \
		echo "$(MINGW_CXX) $$source"; \
		$(MINGW_CXX) -std=c++20 -Wall -Wextra -Wpedantic -Werror -I. -c $$source -o /dev/null || exit 1; \
	done

demo: build
	tools/demo.sh $(BUILD)

run: build
	$(BUILD)/phrasecount

bench: build
	tools/bench.sh $(BUILD)

# A .deb of the program, its menu entry and its icon: $(BUILD)/phrasecount_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
