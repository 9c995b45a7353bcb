# Quick start: `make run` opens Vorlane, `make test` runs the whole suite.
# Both install missing packages (as root) and configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run run-tessaly test bench tables clean

all: build

bootstrap:
	scripts/bootstrap

configure: bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	scripts/run-window Vorlane $(BUILD)

run-tessaly: build
	scripts/run-window Tessaly $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
