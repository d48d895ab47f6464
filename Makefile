# The two commands of the README: `make play` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps build play test clean
.PHONY: test-tsan bench demo

# The mixer's audio-thread test under ThreadSanitizer, and the benchmarks, each in a build of its own.
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
# Every benchmark figure is read as the median of this many runs.
BENCH_REPETITIONS ?= 5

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
	rm -rf $(TSAN_BUILD) $(BENCH_BUILD)

test-tsan: deps
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target brewquake_audio_tsan
	SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
		$(TSAN_BUILD)/tests/brewquake_audio_tsan --gtest_filter='AudioThread.*'

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_BENCH=ON -DBREWQUAKE_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target brewquake_bench brewquake brewquake_first_present
	$(BENCH_BUILD)/bench/brewquake_bench --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true
	bash bench/profile_frame.sh $(BENCH_BUILD)
	bash bench/peak_memory.sh $(BENCH_BUILD)

# The attract demo: the autopilot plays 2000 ticks with the rules as built, checks them by replay and
# writes data/demo.bin. Put the numbers it prints into tests/test_demo.cpp, then commit both.
demo: build
	SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
		$(BUILD)/tools/demo/brewquake-autopilot $(BUILD)/game data/demo.bin
