# The two commands of the README: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build play test clean
.PHONY: test-tsan bench longrun

# The mixer's audio-thread test under ThreadSanitizer, and the benchmarks, each in a build of its own.
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
# The long run of the attract loop under AddressSanitizer and LeakSanitizer, in a build of its own.
LSAN_BUILD ?= build-lsan
LONGRUN_CYCLES ?= 3

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/game/bin/brewquake

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-tsan

clean:
	rm -rf $(BUILD)
	rm -rf $(TSAN_BUILD) $(BENCH_BUILD) $(LSAN_BUILD)

test-tsan: deps
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target brewquake_audio_tsan
	SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
		$(TSAN_BUILD)/tests/brewquake_audio_tsan --gtest_filter='AudioThread.*'

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_BENCH=ON -DBREWQUAKE_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target brewquake_bench
	$(BENCH_BUILD)/bench/brewquake_bench

# The untouched game cycling logo, intro, title, demo, instructions, title on a fast clock (about
# 15 s a cycle): fails on a leak (reported at exit) or when the resident memory of the last cycle
# exceeds the first's. The sanitizer's quarantine of freed memory is off, so the resident size is
# the game's own and not the freed blocks the sanitizer holds back.
longrun: deps
	CC=clang CXX=clang++ cmake -S . -B $(LSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_TESTS=OFF \
		"-DCMAKE_CXX_FLAGS=-fsanitize=address -fno-omit-frame-pointer" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address"
	cmake --build $(LSAN_BUILD) -j $(JOBS) --target brewquake_longrun
	ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0 \
		$(LSAN_BUILD)/tools/longrun/brewquake_longrun "" $(LONGRUN_CYCLES)
