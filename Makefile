# Quick start: `make run` opens Vorlane, `make test` runs the whole suite.
# Both install missing packages (as root) and configure and build first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run run-tessaly test bench tables install clean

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

# Writes every coefficient and position file for N = 20 into $(TABLES) and
# checks them; on a second call the existing tables are only checked again.
TABLES ?= tables
tables: build
	mkdir -p $(TABLES)
	ls $(TABLES)/Vorlane_20_*.dat >/dev/null 2>&1 || $(BUILD)/bin/gaunt-tables all 20 --dir $(TABLES)
	$(BUILD)/bin/gaunt-tables verify 20 --dir $(TABLES)

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
