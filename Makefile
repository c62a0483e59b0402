# Entry points: `make run` starts the program, `make test` runs every test.
# Both install the Debian packages they need first; `make run` builds only
# the program and the libraries it links, `make test` builds everything.
BUILD     ?= build
JOBS      ?= $(shell nproc)
CMAKE_GEN := -G Ninja
TEST_ENV  := QT_QPA_PLATFORM=offscreen

.PHONY: deps configure build run test guide-screenshots sanitize tsan fuzz conformance bench clean

deps:
	@bash tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vantra3
	./$(BUILD)/src/vantra3

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The user guide's pictures of the program (docs/screenshots), made anew
# from its windows offscreen; `make test` checks they are still the same.
guide-screenshots: configure
	cmake --build $(BUILD) -j $(JOBS) --target guide-screenshots

sanitize: deps
	cmake -S . -B build-sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANTRA_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && $(TEST_ENV) ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$(CURDIR)/tools/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 7200 -j $(JOBS)

tsan: deps
	cmake -S . -B build-tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVANTRA_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && $(TEST_ENV) TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp" ctest --output-on-failure --timeout 7200 -j $(JOBS)

# Runs every fuzz target for FUZZ_SECONDS each (clang and libFuzzer), seeded
# with the fixtures and, when present, the shared test corpora.
FUZZ_SECONDS ?= 120
fuzz: deps
	@command -v clang++ >/dev/null || apt-get install -y --no-install-recommends clang
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRA_FUZZ=ON -DVANTRA_WITH_QT=OFF
	cmake --build build-fuzz -j $(JOBS) --target $$(cd build-fuzz && ninja -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$$/\1/p' | sort -u) vantra-clipboard-seeds
	@for f in build-fuzz/src/fuzz_*; do \
	  name=$$(basename $$f); seeds=build-fuzz/seeds/$$name; mkdir -p $$seeds; \
	  bash tools/fuzz-seeds.sh $$name $$seeds; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -print_final_stats=1 $$seeds || exit 1; \
	done

# External checkers: abc2midi and abcm2ps read and typeset our ABC exports,
# xmllint validates MusicXML exports against the 2.0 DTD, and MuseScore 3
# imports our MusicXML exports with the same measures and notes, and its MIDI
# of tunes with repeats and endings lasts as long as the program plays them
# (the tests read VANTRA_CONFORMANCE). `make test` installs the first three
# (tools/install-deps.sh); this target adds MuseScore.
conformance:
	VANTRA_DEPS_EXTRA="abcmidi abcm2ps libxml2-utils musescore3" bash tools/install-deps.sh
	$(MAKE) build
	cd $(BUILD) && $(TEST_ENV) VANTRA_CONFORMANCE=1 ctest --output-on-failure -j $(JOBS) -R "Conformance|Dtd|DTD|Validat"
	bash tools/conformance-musicxml.sh $(BUILD)/tools/vantra3-render

# Benchmarks. The whole-process ones print each figure beside its peer
# (MuseScore 3, abcm2ps with ps2pdf, installed here when missing) or the
# toolkit's floor, measured in the same run, and the machine's load.
bench:
	VANTRA_DEPS_EXTRA="musescore3 ghostscript" bash tools/install-deps.sh
	cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVANTRA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/layout_bench
	build-bench/bench/vantra_playback_bench
	build-bench/bench/vantra_bench_long_line 3
	build-bench/bench/render/vantra_bench_render
	build-bench/bench/render/vantra_bench_scale
	build-bench/bench/render/vantra_bench_wav_memory
	build-bench/bench/render/vantra_bench_musicxml_memory
	build-bench/bench/render/vantra_bench_corpus_pdf 3
	build-bench/bench/render/vantra_bench_window 3
	QT_QPA_PLATFORM=offscreen build-bench/bench/vantra_bench_edit_cost
	QT_QPA_PLATFORM=offscreen build-bench/bench/vantra_bench_key_blink
	QT_QPA_PLATFORM=offscreen build-bench/bench/vantra_bench_idle_refresh
	build-bench/bench/render/vantra_bench_huge_bar
	QT_QPA_PLATFORM=offscreen build-bench/bench/vantra_bench_huge_bar_window

clean:
	rm -rf $(BUILD) build-sanitize build-tsan build-bench build-fuzz
