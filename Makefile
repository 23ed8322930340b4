# The two commands of a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo

.PHONY: all deps deps-package configure build run test test-release test-asan test-fuzz fuzz fuzz-build bench package clean

all: build

deps:
	@scripts/install-deps.sh

deps-package:
	@scripts/install-deps.sh --package

# Our own builds treat a warning as an error; a packager's build does not.
WERROR = -DTOLKWERK_WERROR=ON

configure: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(WERROR)

build: configure
	cmake --build build -j$(JOBS)

# Only the drawer it starts: the program, tolkwerk-cli, the catalogs and the icon.
run: configure
	cmake --build build -j$(JOBS) --target tolkwerk_drawer
	build/Tolkwerk/Tolkwerk

test: deps-package
	$(MAKE) test-release
	$(MAKE) test-asan
	$(MAKE) test-fuzz

test-release: build
	cd build && ctest --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOLKWERK_SANITIZE=ON $(WERROR)
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)

# The fuzz targets: a clang build of their own with libFuzzer, ASan and UBSan.
# `make fuzz` runs every target for FUZZ_SECONDS, side by side, and prints the
# runs of each and whether anything was found; `make test` runs each briefly.
FUZZ_SECONDS ?= 180
FUZZ_SHORT_SECONDS ?= 20

fuzz-build: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ $(WERROR) \
	  -DTOLKWERK_FUZZ=ON -DTOLKWERK_TESTS=OFF -DTW_FUZZ_SHORT_SECONDS=$(FUZZ_SHORT_SECONDS)
	cmake --build build-fuzz -j$(JOBS) --target tolkwerk_fuzzers

fuzz: fuzz-build
	fuzz/run.sh all build-fuzz $(FUZZ_SECONDS)

test-fuzz: fuzz-build
	cd build-fuzz && ctest --output-on-failure -j$(JOBS)

# The benchmarks: big generated catalogs through the readers, writers, check,
# list and the two programs, wall times and callgrind instruction counts, and
# the table with every target. Release at -O2, as the measurements so far.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTOLKWERK_BENCH=ON $(WERROR)
	cmake --build build-bench -j$(JOBS) --target tolkwerk_bench tolkwerk_bench_gui tolkwerk_bench_memory tolkwerk-gencat
	python3 bench/run_bench.py --build build-bench

# The Debian package, from a build of its own with the compiler and linker
# flags Debian gives its packages (hardening included), checked by lintian:
# build-package/tolkwerk_<version>_<architecture>.deb
PACKAGE_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

package: deps-package
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DTOLKWERK_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(PACKAGE_FLAGS) CXXFLAGS) $$($(PACKAGE_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(PACKAGE_FLAGS) LDFLAGS)"
	cmake --build build-package -j$(JOBS)
	rm -f build-package/tolkwerk_*.deb
	cd build-package && cpack -G DEB
	lintian --fail-on error,warning build-package/tolkwerk_*.deb
	@echo "Install it with: sudo apt install ./$$(ls build-package/tolkwerk_*.deb)"

# Every build directory the targets above make.
BUILD_DIRS = build build-asan build-fuzz build-bench build-package

clean:
	rm -rf $(BUILD_DIRS)
