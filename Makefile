# Front door: `make run` starts the editor on the shipped example, `make test`
# runs every test. Both install what they need first.
BUILD ?= build
JOBS ?= $(shell nproc)
# The benchmarks are built by `make bench` (and in CI); other builds leave them out.
BENCH ?= OFF
EXAMPLE := examples/walk.sti

.PHONY: deps configure build run test bench asan fuzz windows windows-test clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNELO_BENCH=$(BENCH) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/varnelo $(abspath $(EXAMPLE))

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: BENCH = ON
bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

# Tests and the fuzz target under AddressSanitizer and UBSan, built with clang.
asan: deps
	@bash scripts/sanitize.sh

# The Windows zip (dist/), cross-built with MinGW; windows-test also runs every
# test of that build under Wine.
windows:
	@bash scripts/windows.sh

windows-test: build
	@bash scripts/windows.sh test

clean:
	rm -rf $(BUILD) build-asan build-win
