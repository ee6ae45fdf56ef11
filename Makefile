# The two commands a newcomer needs: `make demo` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: deps build build-asan build-fuzz demo test test-normal test-asan fuzz fuzz-load test-fuzz clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

demo: build
	./$(BUILD)/kivosvg info examples/sample.svg
	./$(BUILD)/kivosvg render examples/sample.svg -o $(BUILD)/sample.png -w 640 -h 400
	@echo "demo: rendered examples/sample.svg to $(BUILD)/sample.png"

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@grep -h '^corpus: ' $(BUILD)/Testing/Temporary/LastTest.log || true

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)
	@grep -h '^corpus: ' $(ASAN_BUILD)/Testing/Temporary/LastTest.log || true

# The read path under libFuzzer (clang, address and undefined-behaviour
# sanitizers): new inputs go to the build folder, the seeds stay as they are.
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target read_fuzz load_fuzz

fuzz: build-fuzz
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./$(FUZZ_BUILD)/fuzz/read_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
	  -artifact_prefix=$(FUZZ_BUILD)/artifacts/ -print_final_stats=1 $(FUZZ_FLAGS) $(FUZZ_BUILD)/corpus fuzz/corpus

# Loading into a small bitmap, so that what is read is also drawn.
fuzz-load: build-fuzz
	mkdir -p $(FUZZ_BUILD)/load-corpus $(FUZZ_BUILD)/artifacts
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./$(FUZZ_BUILD)/fuzz/load_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
	  -artifact_prefix=$(FUZZ_BUILD)/artifacts/ -print_final_stats=1 $(FUZZ_FLAGS) $(FUZZ_BUILD)/load-corpus fuzz/corpus

# A fixed seed, so that the test run walks the same inputs every time.
test-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=30 FUZZ_FLAGS=-seed=1
	$(MAKE) fuzz-load FUZZ_SECONDS=30 FUZZ_FLAGS=-seed=1

# The whole suite twice, a normal and a sanitizer build; the 32-bit layout
# test runs in both. Then the fuzz target for 30 seconds.
test: test-normal test-asan test-fuzz

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
