# Thin front of the CMake build. `make run` and `make test` set up a fresh
# Debian 12 machine first (scripts/install-deps.sh installs only what is missing).

JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
CMAKE_FLAGS ?=

FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 30

PREFIX ?= /usr/local

WEB_BUILD := build-web
WEB_PORT ?= 8000
WINDOWS_BUILD := build-windows

.PHONY: league league-bench all build deps run test test-release test-asan bench fuzz install uninstall package clean web serve-web web-deps windows windows-deps

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANDEL_SANITIZE=ON -DMORVANDEL_BENCH=OFF \
	  -DMORVANDEL_REFERENCE_SIM=$(CURDIR)/$(BUILD)/morvandel-sim $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# What the game needs to run: the game itself, whose build also makes its
# data files. The tests, the benchmarks and the rest wait for `make test`,
# `make bench` and `make build`, so a first `make run` shows the window soon.
GAME_TARGETS := morvandel

run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(GAME_TARGETS)
	./$(BUILD)/morvandel

# The league server on http://$(LEAGUE_LISTEN)/ until stopped: SQLite in the
# player's data folder, and the browser edition for the table's watch links
# (the site `make web` builds).
LEAGUE_LISTEN ?= 127.0.0.1:8080
league: web
	cmake --build $(BUILD) -j $(JOBS) --target morvandel-league
	./$(BUILD)/morvandel-league --listen $(LEAGUE_LISTEN) --site $(WEB_BUILD)/site

# The whole suite twice: an optimised build and a sanitizer build that
# stops at the first error. The sanitizer half starts only once the
# optimised half has passed, also under make -j.
test:
	$(MAKE) test-release
	$(MAKE) test-asan

# The browser edition in $(WEB_BUILD)/site/ (index.html, morvandel.js, the
# wasm, the data): emscripten and the libraries it needs, built from
# Debian's source packages and cached outside the clone; the data files are
# the desktop build's (its asset generator alone is built for them). Also
# the simulator for node, which the tests run.
web-deps:
	@bash scripts/install-web-deps.sh

web: deps $(BUILD)/CMakeCache.txt web-deps
	cmake --build $(BUILD) -j $(JOBS) --target morvandel_assets morvandel_desktop_files
	@prefixes=$$(bash scripts/web-libs.sh | tail -n 1) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DMORVANDEL_WEB_PREFIXES="$$prefixes" -DMORVANDEL_WEB_DATA=$(CURDIR)/$(BUILD) \
	    -DCMAKE_CROSSCOMPILING_EMULATOR=$$(bash scripts/web-libs.sh --emulator) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The site on http://127.0.0.1:$(WEB_PORT)/ until stopped.
serve-web: web
	cd $(WEB_BUILD)/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The limits hold for any one test on two busy cores; the tests that run the
# real game in real time carry a longer limit of their own (tests/CMakeLists.txt).
# The browser and Windows builds too, for their tests: after the Linux
# build, which they take their data from (never two builds in one folder at
# once).
test-release: build web
	$(MAKE) windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The sanitizer build also checks that its runs equal the optimised build's.
test-asan: build $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# The game, the simulator and their data under $(PREFIX) (games/,
# share/games/morvandel/), with the menu entry, icons, metainfo and manual
# page; DESTDIR works as usual.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last `make install` put in place (its manifest), and the
# game's own folders once they are empty.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	xargs -d '\n' rm -f < $(BUILD)/install_manifest.txt
	sed -n 's#^\(.*/share/\(games\|doc\)/morvandel\)/.*#\1#p' $(BUILD)/install_manifest.txt | sort -u | \
	  while read -r folder; do find "$$folder" -depth -type d -empty -delete; done
	rm -f $(BUILD)/install_manifest.txt

# The Debian package, build/morvandel_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# Figures on a shared machine vary from run to run: each benchmark runs
# BENCH_REPETITIONS times and the median is the figure to quote.
BENCH_REPETITIONS ?= 5
bench: build
	./$(BUILD)/morvandel-bench --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true

# The league under load: 10,000 runs from 64 clients to each engine, then
# the same with a kill -9 of the server halfway and a restart.
league-bench: build
	./$(BUILD)/league-load --runs 10000 --clients 64
	./$(BUILD)/league-load --runs 10000 --clients 64 --kill

# Each reader of outside data under libFuzzer for FUZZ_SECONDS.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANDEL_SANITIZE=ON \
	  -DMORVANDEL_FUZZ=ON -DMORVANDEL_TESTS=OFF -DMORVANDEL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@# Each fuzzer starts from a corpus of its own, seeded with real files.
	bash scripts/fuzz-seeds.sh $(FUZZ_BUILD)
	for f in $(FUZZ_BUILD)/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p $(FUZZ_BUILD)/corpus/$$name; echo "== $$name"; \
	  $$f $(FUZZ_BUILD)/corpus/$$name -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=4096 || exit 1; \
	done

# The Windows edition, cross-built with mingw-w64 into $(WINDOWS_BUILD)/:
# morvandel.exe, morvandel-sim.exe, img/, snd/, the portable zip and the
# installer. Its data comes from this machine's build of the generator; the
# libraries Debian lacks for mingw-w64 are built once into ~/.cache/morvandel.
windows-deps:
	@bash scripts/install-deps.sh
	@bash scripts/install-windows-deps.sh

windows: windows-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target morvandel_assets morvandel_desktop_files
	prefixes=$$(JOBS=$(JOBS) bash scripts/windows-libs.sh | tail -1) && \
	  cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	    "-DMORVANDEL_MINGW_PREFIXES=$$prefixes" -DMORVANDEL_HOST_BUILD=$(CURDIR)/$(BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
