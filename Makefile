# The two commands a player or developer needs: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Where make install puts the game (PREFIX/bin/quorvane, PREFIX/share/quorvane, ...).
PREFIX ?= $(HOME)/.local

.PHONY: all deps build play test bench install uninstall dist clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

play: build
	cd $(BUILD_DIR)/game && ./quorvane

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@bash scripts/run-bench.sh $(BUILD_DIR)

install: build
	@PREFIX="$(PREFIX)" bash scripts/install-build.sh $(BUILD_DIR)

uninstall:
	@PREFIX="$(PREFIX)" bash scripts/uninstall.sh

dist: build
	@bash scripts/dist.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-*
