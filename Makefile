# Quick start: `make run` opens Vorlane, `make test` runs the whole suite.
# Both install missing packages (as root) and configure and build first.
# `make headless` builds only what needs no window library (gaunt-tables,
# the libraries and the reader) and installs only the packages that needs
# (scripts/bootstrap --headless names them); `make install` uses a stripped
# Release build of its own in $(RELEASE); `make dist` writes the source
# tarball of the last commit into $(DIST); `make package` builds the Debian
# source and binary packages from it into $(DEB).
BUILD ?= build
RELEASE ?= build-release
HEADLESS ?= build-headless
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run run-tessaly test bench tables plot headless release install dist package clean

all: build

bootstrap:
	scripts/bootstrap

configure: bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# Each window builds only itself and the libraries beneath it.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target Vorlane
	scripts/run-window Vorlane $(BUILD)

run-tessaly: configure
	cmake --build $(BUILD) -j$(JOBS) --target Tessaly
	scripts/run-window Tessaly $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	scripts/bench $(BUILD)

# Writes every coefficient and position file for N = 20 into $(TABLES) that
# is not there yet (so an interrupted or partly deleted set is completed),
# then checks the whole set. A stopped run leaves only complete files, so
# running this again repairs the set; a file damaged by something else
# (verify names it as a DEFECT) is left alone: remove it and run again.
TABLES ?= tables
tables: configure
	cmake --build $(BUILD) -j$(JOBS) --target gaunt-tables
	mkdir -p $(TABLES)
	$(BUILD)/bin/gaunt-tables all 20 --dir $(TABLES) --skip-existing
	$(BUILD)/bin/gaunt-tables verify 20 --dir $(TABLES)

# Redraws docs/recursion-accuracy.png, the accuracy of the calculator
# window's recursion against the order, from gaunt-tables' own values
# (about a minute on two cores), and docs/translation-matrix.png, |A| of one
# translation in the orthonormal waves. Debian's interpreter has matplotlib.
PLOT ?= docs/recursion-accuracy.png
TRANSLATION_PLOT ?= docs/translation-matrix.png
plot: configure
	cmake --build $(BUILD) -j$(JOBS) --target gaunt-tables gaunt_python_module
	/usr/bin/python3 scripts/plot-recursion-accuracy --program $(BUILD)/bin/gaunt-tables --output $(PLOT)
	PYTHONPATH=$(BUILD)/python /usr/bin/python3 scripts/plot-translation-matrix --output $(TRANSLATION_PLOT)

headless:
	scripts/bootstrap --headless
	cmake -S . -B $(HEADLESS) -DCMAKE_BUILD_TYPE=Release \
	  -DGAUNT_BUILD_WINDOWS=OFF -DBUILD_TESTING=OFF -DGAUNT_BUILD_BENCHMARKS=OFF \
	  -DGAUNT_BUILD_PYTHON=OFF -DGAUNT_BUILD_FORTRAN=OFF
	cmake --build $(HEADLESS) -j$(JOBS)

release: bootstrap
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGAUNT_BUILD_BENCHMARKS=OFF
	cmake --build $(RELEASE) -j$(JOBS)

PREFIX ?= /usr/local
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX) --strip

# The source tarball of the last commit (git archive of HEAD; changes not
# committed are left out), gaunt-tables_<version>.orig.tar.xz, in $(DIST).
DIST ?= build-dist
dist:
	scripts/dist $(DIST)

# The Debian source package (3.0 (quilt), on the tarball of make dist) and
# the binary packages (libgaunt-tables1, libgaunt-tables-dev,
# python3-gaunt-tables, gaunt-tables, gaunt-tables-mpi, gaunt-tables-gui),
# built by dpkg-buildpackage in a fresh unpacked tree and checked by lintian
# --pedantic, land in $(DEB).
DEB ?= build-deb
package: bootstrap
	scripts/build-debian-packages $(DEB) $(JOBS)

clean:
	rm -rf $(BUILD) $(RELEASE) $(HEADLESS) $(DIST) $(DEB)
