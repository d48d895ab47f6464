# SPDX-License-Identifier: MIT
# The two commands of the README: `make play` and `make test`. Each installs what is missing first,
# for its purpose only (scripts/install-deps.sh: play, test, bench, package, arm64, armhf, web,
# windows).
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps deps-test build play test check clean package-test mutants
.PHONY: test-tsan bench demo
.PHONY: test-asan fuzz
.PHONY: longrun
.PHONY: media cross-arm64 cross-armhf test-cross test-cross-arm64 test-cross-armhf
.PHONY: sdl-web sdl-windows check-web check-windows windows test-windows web test-web bench-web web-frames

# The mixer's audio-thread test under ThreadSanitizer, and the benchmarks, each in a build of its own.
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
# Every benchmark figure is read as the median of this many runs.
BENCH_REPETITIONS ?= 5

# The whole build and test suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the
# media tool too); and the fuzz harnesses, each run for FUZZ_SECONDS, with the media of the normal
# build among their seeds. The sanitized build also stops at an implicit conversion that changes a
# signed value (an int stored into a Sint16 that cannot hold it): the 8- and 16-bit wrap-arounds of
# play must happen in unsigned types. The media the clang-built media tool makes there must be the
# normal build's, byte for byte.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# The system libraries have no frame pointers: the tests unwind the slow way, so that a leak inside
# one still shows who called it. The game executable that some tests start reads
# tests/sanitizer-brewquake.options on top: every memory error still stops it, but its exit is not
# leak-checked, since after a failed start-up the director is left alive on purpose (deleting it
# would save the data files) and SDL's X11 and D-Bus libraries leave blocks behind at exit.
ASAN_TEST_OPTIONS = detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0:include_if_exists=$(CURDIR)/tests/sanitizer-%b.options
SANITIZER_ENV = ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
	UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
	LSAN_OPTIONS="print_suppressions=0:suppressions=$(CURDIR)/tests/lsan.supp"
# Cross builds for ARM boards, each in a build of its own (build-arm64/, build-armhf/): the game and
# its tests built by Debian's cross compilers against the target's multiarch libraries, with the
# media of the native build (the media tool runs on this machine, never under the emulator). The
# unit tests then run under qemu-user.
CROSS_BUILD = build-$*
# The long run of the attract loop under AddressSanitizer and LeakSanitizer, in a build of its own.
LSAN_BUILD ?= build-lsan
LONGRUN_CYCLES ?= 3

deps:
	bash scripts/install-deps.sh play

deps-test:
	bash scripts/install-deps.sh play test

# Everything, the tests included.
build: deps-test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Only the game and its media (configured as for media: a new build folder leaves the tests out,
# an existing one keeps its setting).
play: media
	cmake --build $(BUILD) -j $(JOBS) --target brewquake
	$(BUILD)/game/bin/brewquake

# The sanitized builds and the fuzzers first, the main suite last, so that a run closes on
# ctest's summary of every unit and end-to-end test.
test: build
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory test-cross
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The edit-build-test loop: the native build's unit tests alone (no sanitizers, cross builds or
# end-to-end runs), in well under a minute.
check: build
	ctest --test-dir $(BUILD) -LE e2e --output-on-failure -j $(JOBS)

# Mutation testing (scripts/mutants.py, in scratch copies under build-mutants/): FILES="source/..."
# for every line of those files, SINCE=REF for the lines of source/ changed since REF (both may be
# given), MUTANTS_FLAGS for the rest. Not part of `make test`.
mutants: media deps-test
	python3 scripts/mutants.py --build $(BUILD) $(if $(SINCE),--since $(SINCE)) $(MUTANTS_FLAGS) $(FILES)

clean:
	rm -rf $(BUILD)
	rm -rf $(TSAN_BUILD) $(BENCH_BUILD)
	rm -rf $(ASAN_BUILD) $(FUZZ_BUILD) $(LSAN_BUILD)
	rm -rf build-arm64 build-armhf build-check-web build-check-windows build-mutants $(WINDOWS_BUILD) $(WEB_BUILD)

test-tsan: deps-test
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target brewquake_audio_tsan
	SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
		$(TSAN_BUILD)/tests/brewquake_audio_tsan --gtest_filter='AudioThread.*'

bench:
	bash scripts/install-deps.sh play bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_BENCH=ON -DBREWQUAKE_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target brewquake_bench brewquake brewquake_first_present brewquake_budgets
	$(BENCH_BUILD)/bench/brewquake_bench --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true
	bash bench/profile_frame.sh $(BENCH_BUILD)
	bash bench/peak_memory.sh $(BENCH_BUILD)
	python3 bench/screen_costs.py --shim $(BENCH_BUILD)/bench/libbrewquake_first_present.so --dummy $(BENCH_BUILD)/game
	bash bench/budgets.sh $(BENCH_BUILD)
	@if [ -f $(WEB_BUILD)/site/brewquake.wasm ]; then $(MAKE) --no-print-directory bench-web; \
	else echo "bench: no web build ($(WEB_BUILD)/site): make web for the browser's figures"; fi

# The attract demo: the autopilot plays 2000 ticks with the rules as built, checks them by replay and
# writes data/demo.bin. Put the numbers it prints into tests/game/test_demo.cpp, then commit both, with the
# unit test of the behaviour that changed play (HACKING.md).
demo: build
	SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
		$(BUILD)/tools/demo/brewquake-autopilot $(BUILD)/game data/demo.bin

test-asan: build
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBREWQUAKE_SANITIZE=address,undefined,implicit-signed-integer-truncation -DBREWQUAKE_MEDIA_FROM=
	$(SANITIZER_ENV) ASAN_OPTIONS="$(ASAN_TEST_OPTIONS)" cmake --build $(ASAN_BUILD) -j $(JOBS)
	diff -r $(BUILD)/game/media $(ASAN_BUILD)/game/media
	$(SANITIZER_ENV) ASAN_OPTIONS="$(ASAN_TEST_OPTIONS)" ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: build
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBREWQUAKE_FUZZ=ON -DBREWQUAKE_TESTS=OFF -DBREWQUAKE_MEDIA_FROM=$(CURDIR)/$(BUILD)/game/media
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	$(SANITIZER_ENV) bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The untouched game cycling logo, intro, title, demo, instructions, title on a fast clock (about
# 15 s a cycle): fails on a leak (reported at exit) or when the resident memory of the last cycle
# exceeds the first's. The sanitizer's quarantine of freed memory is off, so the resident size is
# the game's own and not the freed blocks the sanitizer holds back.
longrun: media deps-test
	CC=clang CXX=clang++ cmake -S . -B $(LSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_TESTS=OFF \
		-DBREWQUAKE_SANITIZE=address -DBREWQUAKE_MEDIA_FROM=$(CURDIR)/$(BUILD)/game/media
	cmake --build $(LSAN_BUILD) -j $(JOBS) --target brewquake_longrun
	ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0 \
		$(LSAN_BUILD)/tools/longrun/brewquake_longrun "" $(LONGRUN_CYCLES)

# The native build's media alone, for the game and for the builds that copy them (a new build
# folder leaves the tests out, an existing one keeps its setting).
media: deps
	test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREWQUAKE_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target media

cross-arm64 cross-armhf: cross-%: media
	bash scripts/install-deps.sh $*
	cmake -S . -B $(CROSS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-$*.cmake -DBREWQUAKE_MEDIA_FROM=$(CURDIR)/$(BUILD)/game/media
	cmake --build $(CROSS_BUILD) -j $(JOBS)

# Some of the tests drive the game under Xvfb, a program of this machine.
test-cross-arm64 test-cross-armhf: test-cross-%: cross-% deps-test
	ctest --test-dir $(CROSS_BUILD) --output-on-failure -j $(JOBS)

# Both boards' packages in one install, so that a new machine updates its package lists once.
test-cross:
	bash scripts/install-deps.sh arm64 armhf
	$(MAKE) --no-print-directory test-cross-arm64 test-cross-armhf

# SDL2 for Windows and for the web, and the Ogg Vorbis encoder of the tests' audio fixtures, built
# from Debian's own source packages into cache folders outside the checkout that later runs reuse
# (scripts/build-sdl2.sh; Ogg Vorbis in under 20 s). For SDL2 Windows takes about 1 min on
# 15 cores and 6 min on 2 busy ones (SDL2.dll and the static library: every file twice); the web
# 6 to 8 min on either, as its configure step runs emcc for each of several hundred checks, one
# after another.
sdl-web sdl-windows: sdl-%:
	bash scripts/install-deps.sh $*
	JOBS=$(JOBS) bash scripts/build-sdl2.sh $* sdl2
	JOBS=$(JOBS) bash scripts/build-sdl2.sh $* vorbis

# The toolchain's own check: a small SDL2 program and a GoogleTest test built with
# cmake/toolchain-<target>.cmake and run under wine or node (cmake/crosscheck).
check-web check-windows: check-%: sdl-%
	cmake -S cmake/crosscheck -B build-check-$* -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-$*.cmake
	cmake --build build-check-$* -j $(JOBS)
	ctest --test-dir build-check-$* --output-on-failure

# The 64-bit Windows game, cross-built with the native build's media (build-windows/), and its
# portable zip: a Brewquake/ folder with the standalone brewquake.exe, media/, data/demo.bin, both
# licenses and README.txt.
WINDOWS_BUILD ?= build-windows
VERSION = $(shell grep -m1 -o 'Brewquake VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
WINDOWS_ZIP = $(WINDOWS_BUILD)/brewquake-$(VERSION)-windows-x64.zip
windows: media sdl-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-windows.cmake -DBREWQUAKE_MEDIA_FROM=$(CURDIR)/$(BUILD)/game/media
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	rm -rf $(WINDOWS_BUILD)/zip $(WINDOWS_ZIP)
	cmake --install $(WINDOWS_BUILD) --prefix $(CURDIR)/$(WINDOWS_BUILD)/zip/Brewquake --strip
	cd $(WINDOWS_BUILD)/zip && zip -q -9 -r -X $(CURDIR)/$(WINDOWS_ZIP) Brewquake
	@echo "$(WINDOWS_ZIP): $$(stat -c %s $(WINDOWS_ZIP)) bytes"

# The Windows build's unit tests under wine (ctest runs them through cmake/wine-run.sh), then the
# zip's game under wine on Xvfb (tests/e2e/run_windows.py), whose title must be a frame of the
# native software renderer's title (brewquake-framedump of the native build, with a seed for each
# of the title's two background patterns, side by side). Part of `make test`: about 4 minutes on two
# cores once SDL2's cache is there (HACKING.md, "Windows").
test-windows: windows build
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)
	for seed in 7 2; do \
		$(BUILD)/tools/framedump/brewquake-framedump --seed $$seed $(BUILD)/game > $(WINDOWS_BUILD)/native-frames-$$seed.txt & \
	done; wait
	python3 tests/e2e/run_windows.py --zip $(WINDOWS_ZIP) --frames $(WINDOWS_BUILD)/native-frames-7.txt \
		--frames $(WINDOWS_BUILD)/native-frames-2.txt --work $(WINDOWS_BUILD)/e2e

# The Debian package built from a clean copy of the sources, checked with lintian, installed on
# this machine and played twice by an unprivileged user (scripts/package-test.sh; needs root,
# taken through sudo when not root). About 40 s on a busy 15-core machine; not part of
# `make test`, run by CI after it.
package-test:
	bash scripts/install-deps.sh play package
	$(if $(filter 0,$(shell id -u)),,sudo) env JOBS=$(JOBS) WORK=$(WORK) bash scripts/package-test.sh

# The game in a web page (build-web/site/: index.html, page.js, page.css, brewquake.js, .wasm and
# .data, the icon and both licenses, for any static host), built by Debian's emscripten with the
# native build's media, and its unit tests built for node (cmake/web.cmake, HACKING.md "Web").
WEB_BUILD ?= build-web
web: media sdl-web
	cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-web.cmake -DBREWQUAKE_MEDIA_FROM=$(CURDIR)/$(BUILD)/game/media
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@for f in brewquake.wasm brewquake.js brewquake.data; do \
		echo "$(WEB_BUILD)/site/$$f: $$(stat -c %s $(WEB_BUILD)/site/$$f) bytes, $$(gzip -9 -c $(WEB_BUILD)/site/$$f | wc -c) gzipped"; \
	done

# playwright-core from npm (tests/web/package-lock.json), which drives Debian's chromium and
# downloads no browser of its own.
tests/web/node_modules/playwright-core/package.json: tests/web/package-lock.json
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
	touch $@

# The native frames the browser's title and demo must be (framedump, a seed for each of the
# title's two background patterns, as for Windows), then the page in chromium: tests/web/run_web.js.
WEB_RUN = node tests/web/run_web.js --site $(WEB_BUILD)/site --frames $(WEB_BUILD)/native-frames-7.txt \
	--frames $(WEB_BUILD)/native-frames-2.txt --work $(WEB_BUILD)/browser

web-frames: build
	for seed in 7 2; do \
		$(BUILD)/tools/framedump/brewquake-framedump --seed $$seed $(BUILD)/game > $(WEB_BUILD)/native-frames-$$seed.txt & \
	done; wait

# The web build's unit suite under node, then the page in a real browser. Part of `make test`:
# 5.4 minutes on two busy cores with the web build made anew (HACKING.md, "Web").
test-web: web build tests/web/node_modules/playwright-core/package.json
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory web-frames
	$(WEB_RUN)

# The browser's figures alone: load to first frame, presents per second, the browser's CPU per
# second of the demo, the sizes of the site's files (also in $(WEB_BUILD)/browser-figures.json).
bench-web: tests/web/node_modules/playwright-core/package.json
	test -f $(WEB_BUILD)/native-frames-7.txt || $(MAKE) --no-print-directory web-frames
	$(WEB_RUN) --figures $(WEB_BUILD)/browser-figures.json
