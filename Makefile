# The two commands a player or developer needs: `make play` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Where make install puts the game (PREFIX/bin/quorvane, PREFIX/share/quorvane, ...); the scripts
# take ~/.local when it is not given. PREFIX reaches them through the environment, as the text given:
# make expands nothing in it and no recipe line holds it, so no character in it acts as make or shell
# syntax.
ifneq ($(origin PREFIX),undefined)
override PREFIX := $(value PREFIX)
export PREFIX
endif
# Nor do the sub-makes that cmake --build runs get this command line's variables: they need none, and
# one of them would expand what PREFIX holds.
MAKEOVERRIDES :=

.PHONY: all deps build play test bench install uninstall dist deb clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

play: build
	cd $(BUILD_DIR)/game && ./quorvane

test: build
	@bash scripts/install-deps.sh --packaging
	@bash scripts/run-tests.sh $(BUILD_DIR)

bench: build
	@bash scripts/run-bench.sh $(BUILD_DIR)

install: build
	@bash scripts/install-build.sh $(BUILD_DIR)

uninstall:
	@bash scripts/uninstall.sh

# The Debian package build/quorvane_VERSION-1_ARCH.deb (scripts/deb.sh).
deb: deps
	@bash scripts/install-deps.sh --packaging
	@bash scripts/deb.sh $(BUILD_DIR)

dist: build
	@bash scripts/dist.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-*
