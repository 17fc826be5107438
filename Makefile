# Thin commands over the CMake presets; `make play` and `make test` are the README's two. Each
# command first installs what it needs and nothing more (scripts/install-deps PROFILE).
JOBS ?= $(shell nproc)

.PHONY: build test test-asan play package clean

# The release build: the game and the replay tool, and the tests and benchmarks when their
# libraries are installed.
define release_build
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
endef

build:
	scripts/install-deps build
	$(release_build)

test:
	scripts/install-deps test
	$(release_build)
	ctest --preset release -j $(JOBS)

test-asan:
	scripts/install-deps test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

play: build
	build/release/zemrak

# build/release/zemrak_VERSION_ARCH.deb
package:
	scripts/install-deps package
	$(release_build)
	cd build/release && cpack

clean:
	rm -rf build

# The browser version: a static folder, served here on 127.0.0.1 only.
PORT ?= 8000
.PHONY: web serve

web:
	scripts/install-deps web
	scripts/build-web

serve: web
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory build/web

# Proof of quality beyond the tests: the long soak, the benchmarks, and the fuzz targets, each
# fuzzed for FUZZ_SECONDS in its own clang build (build/fuzz), its corpus kept between runs.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := key-script command-line writers engine save-state
.PHONY: soak bench fuzz

soak:
	scripts/install-deps test
	$(release_build)
	build/release/tests/soak/zemrak-soak

bench:
	scripts/install-deps bench
	$(release_build)
	build/release/zemrak-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

fuzz:
	scripts/install-deps fuzz
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build build/fuzz -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p build/fuzz/corpus/$$target build/fuzz/artifacts && \
	    build/fuzz/fuzz-$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=build/fuzz/artifacts/$$target- \
	        build/fuzz/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done
