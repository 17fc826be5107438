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
