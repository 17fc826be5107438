# Thin commands over the CMake presets; `make build` and `make test` are the README's two.
JOBS ?= $(shell nproc)

.PHONY: deps build test test-asan play clean

deps:
	scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test: build
	ctest --preset release -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

play: build
	build/release/zemrak

clean:
	rm -rf build

# The browser version: a static folder, served here on 127.0.0.1 only.
PORT ?= 8000
.PHONY: web serve

web: deps
	scripts/build-web

serve: web
	python3 -m http.server $(PORT) --bind 127.0.0.1 --directory build/web

# Proof of quality beyond the tests: the long soak, the benchmarks, and the fuzz targets, each
# fuzzed for FUZZ_SECONDS in its own clang build (build/fuzz), its corpus kept between runs.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := key-script command-line writers engine
.PHONY: soak bench fuzz

soak: build
	build/release/tests/soak/zemrak-soak

bench: build
	build/release/zemrak-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

fuzz: deps
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
	cmake --build build/fuzz -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	    mkdir -p build/fuzz/corpus/$$target build/fuzz/artifacts && \
	    build/fuzz/fuzz-$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	        -artifact_prefix=build/fuzz/artifacts/$$target- \
	        build/fuzz/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done
