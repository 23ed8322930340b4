# The two commands of a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps configure build run test test-release test-asan fuzz bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build build -j$(JOBS)

run: build
	@if [ -x build/Tolkwerk/Tolkwerk ]; then \
	  build/Tolkwerk/Tolkwerk; \
	else \
	  echo "Built the core and the command-line tool; the main window program is not part of this build yet."; \
	fi

test: deps
	$(MAKE) test-release
	$(MAKE) test-asan

test-release: build
	cd build && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLKWERK_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf build build-asan
