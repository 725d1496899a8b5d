# Every target installs the packages it needs first (scripts/deps/*.txt, one
# list per purpose), so a fresh Debian machine needs nothing but these commands.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
# Where make package writes the .deb, the Windows zip and the setup program.
DIST       ?= dist
# make install: where, and under which staging root (DESTDIR, usually empty);
# what it wrote there is recorded in INSTALLED, one record for each DESTDIR
# and PREFIX, for make uninstall (outside the build, which make clean removes).
PREFIX     ?= /usr/local
DESTDIR    ?=
INSTALLED  ?= .installed
# The Debian packages' maintainer, "Name <address>"; the build keeps the last
# one given (until then a placeholder that lintian rejects). It reaches the
# build through the environment, whatever characters it holds.
MAINTAINER ?=
export MAINTAINER
# The time every file of the packages is dated with: the last commit's, or
# in an unpacked source release the newest release's date in NEWS. The same
# sources and date give the same packages, byte for byte.
SOURCE_DATE_EPOCH ?= $(shell ./scripts/source-date-epoch.sh .)
export SOURCE_DATE_EPOCH
# make package signs the Windows programs and the setup with this certificate
# and private key (PEM files), with osslsigncode; without them they stay
# unsigned.
SIGN_CERT  ?=
SIGN_KEY   ?=
export SIGN_CERT SIGN_KEY
# The version, written once, in CMakeLists.txt.
VERSION    := $(shell ./scripts/version.sh .)
# Extra options for the benchmark runner, e.g. BENCH_FLAGS="--size=1G --repeat=1".
BENCH_FLAGS ?=
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja
DEPS       := ./scripts/install-deps.sh

# Everything off but what the target at hand turns on: a first build made by
# make run, make cli or make install builds nothing it does not need. A build
# that exists keeps its options, and gets the ones the target names.
LEAN       := -DIDENTSTRIP_BUILD_UI=OFF -DIDENTSTRIP_BUILD_TESTS=OFF -DIDENTSTRIP_BUILD_BENCH=OFF \
  -DIDENTSTRIP_BUILD_RELEASE_FILES=OFF
# configure_lean BUILD_DIR, CMAKE_OPTIONS_OF_THE_TARGET
define configure_lean
	@if [ -f $(1)/CMakeCache.txt ]; then \
	  $(if $(strip $(3)),cmake -S . -B $(1) $(3) >/dev/null,true); \
	else cmake -S . -B $(1) $(CMAKE_GEN) $(2) $(LEAN) $(3) >/dev/null; fi
endef
LINUX_BUILD_TYPE := -DCMAKE_BUILD_TYPE=RelWithDebInfo
WINDOWS_CONFIG := -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DIDENTSTRIP_LINUX_CLI=$(CURDIR)/$(BUILD)/cli/identstrip-cli
RELEASE_CONFIG := -DIDENTSTRIP_BUILD_UI=ON -DIDENTSTRIP_BUILD_RELEASE_FILES=ON \
  $(if $(MAINTAINER),-DIDENTSTRIP_MAINTAINER="$$MAINTAINER")

# make alone builds what make install lays out, so that `make && sudo make
# install` does what it does everywhere.
.DEFAULT_GOAL := all

.PHONY: all deps configure build run window cli install installable uninstall package dist test test-linux \
  test-windows test-package test-asan windows fuzz bench screenshot screenshot-windows \
  format clean

deps:
	@$(DEPS)

# The Linux build with everything its tests need.
configure:
	@$(DEPS) build window tests bench fuzz release
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) $(LINUX_BUILD_TYPE) -DIDENTSTRIP_BUILD_UI=ON \
	  -DIDENTSTRIP_BUILD_TESTS=ON -DIDENTSTRIP_BUILD_BENCH=ON -DIDENTSTRIP_BUILD_RELEASE_FILES=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Opens the window. Without a display it says so at once and fails, before
# installing or building anything; otherwise it installs and builds only the
# window program.
run:
	@./scripts/check-display.sh $(BUILD)
	@$(MAKE) --no-print-directory window && ./$(BUILD)/app/identstrip

# The window program alone.
window:
	@$(DEPS) build window
	$(call configure_lean,$(BUILD),$(LINUX_BUILD_TYPE),-DIDENTSTRIP_BUILD_UI=ON)
	@cmake --build $(BUILD) -j $(JOBS) --target identstrip

# identstrip-cli alone.
cli:
	@$(DEPS) build
	$(call configure_lean,$(BUILD),$(LINUX_BUILD_TYPE),)
	@cmake --build $(BUILD) -j $(JOBS) --target identstrip-cli

# Both programs with their man pages, desktop files, shell completion, icons
# and README, under $(DESTDIR)$(PREFIX). Run as root on a user's build or
# clone (sudo make install), it configures and builds as that user, which
# builds nothing after the user's own make, so the build stays the user's.
install:
	@$(DEPS) build window release
	@./scripts/as-build-owner.sh $(BUILD) $(MAKE) --no-print-directory installable
	@DESTDIR="$(DESTDIR)" ./scripts/install.sh $(BUILD) "$(PREFIX)" $(INSTALLED)

all:
	@$(DEPS) build window release
	@$(MAKE) --no-print-directory installable

# What make install and make package need built.
installable:
	$(call configure_lean,$(BUILD),$(LINUX_BUILD_TYPE),$(RELEASE_CONFIG))
	@./scripts/redate-build.sh $(BUILD) $(SOURCE_DATE_EPOCH)
	@cmake --build $(BUILD) -j $(JOBS) --target identstrip identstrip-cli release_files

# Removes what make install wrote under $(DESTDIR)$(PREFIX): its files, and
# the folders it created that are left empty.
uninstall:
	@DESTDIR="$(DESTDIR)" ./scripts/uninstall.sh $(INSTALLED) "$(PREFIX)"

# The release packages in $(DIST)/: identstrip-cli_<version>-1_<arch>.deb and
# identstrip_<version>-1_<arch>.deb from the Linux build,
# identstrip-<version>-win32.zip and -win32-setup.exe from the Windows build,
# and their SHA-256 sums in SHA256SUMS. The same sources give the same bytes
# (SOURCE_DATE_EPOCH above).
package:
	@$(DEPS) build window release windows
	@$(MAKE) --no-print-directory installable
	$(call configure_lean,$(WINDOWS_BUILD),$(WINDOWS_CONFIG),-DIDENTSTRIP_BUILD_UI=ON)
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target identstrip identstrip-cli identstrip-path-entry
	@rm -rf $(BUILD)/packages $(WINDOWS_BUILD)/packages
	@cd $(BUILD) && cpack -B $(CURDIR)/$(BUILD)/packages >/dev/null
	@cd $(WINDOWS_BUILD) && cpack -B $(CURDIR)/$(WINDOWS_BUILD)/packages >/dev/null
	@mkdir -p $(DIST)
	@rm -f $(DIST)/*.deb $(DIST)/*.zip $(DIST)/*-setup.exe $(DIST)/SHA256SUMS
	@cp $(BUILD)/packages/*.deb $(WINDOWS_BUILD)/packages/*.zip $(WINDOWS_BUILD)/packages/*.exe $(DIST)/
	@cd $(DIST) && sha256sum -- *.deb *.zip *-setup.exe >SHA256SUMS
	@ls -l $(DIST)

# The source release: $(DIST)/identstrip-<version>.tar.gz, the committed
# sources of HEAD (nothing built, nothing uncommitted) under
# identstrip-<version>/, dated with the commit, and its SHA-256 sum. The
# commit's time goes with it (.source-date-epoch), so that packages made from
# it are those made from the clone.
dist:
	@git rev-parse --is-inside-work-tree >/dev/null 2>&1 || \
	  { echo "make dist: needs a git clone (it packs the committed sources)" >&2; exit 1; }
	@git diff --quiet HEAD -- || echo "make dist: uncommitted changes are not in the release"
	@mkdir -p $(DIST)
	@stamp=$$(mktemp -d) && git log -1 --format=%ct >$$stamp/.source-date-epoch && \
	  git archive --format=tar --prefix=identstrip-$(VERSION)/ --add-file=$$stamp/.source-date-epoch \
	    HEAD | gzip -9n >$(DIST)/identstrip-$(VERSION).tar.gz; \
	  status=$$?; rm -rf $$stamp; exit $$status
	@cd $(DIST) && sha256sum -- identstrip-$(VERSION).tar.gz >identstrip-$(VERSION).tar.gz.sha256
	@ls -l $(DIST)/identstrip-$(VERSION).tar.gz*

test: test-linux test-windows test-package

test-linux: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE package

# The native 32-bit Windows programs, cross-compiled with mingw-w64.
windows:
	@$(DEPS) build windows
	@cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_GEN) $(WINDOWS_CONFIG) -DIDENTSTRIP_BUILD_UI=ON \
	  -DIDENTSTRIP_BUILD_TESTS=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows build's tests, run under Wine; identstrip-cli.exe is compared
# with the Linux build's identstrip-cli when that has been built.
test-windows: windows
	@ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

# The packages of make package, checked: the .deb's files, fields and programs,
# the zip's files, and the setup program under Wine.
test-package: build package
	@ctest --test-dir $(BUILD) --output-on-failure -L package

# The same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	@$(DEPS) build window tests
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DIDENTSTRIP_SANITIZE=ON \
	  -DIDENTSTRIP_BUILD_BENCH=OFF -DIDENTSTRIP_BUILD_RELEASE_FILES=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Longer fuzz campaigns than the short one in `make test`, built with clang in
# build-fuzz; FUZZ_SECONDS is the time each fuzzer runs.
FUZZ_SECONDS ?= 300
fuzz:
	@$(DEPS) build tests fuzz
	@./tests/fuzz/run_fuzzers.sh --seconds $(FUZZ_SECONDS) --build build-fuzz


# Every benchmark, on exports generated into $(BENCH_BUILD)/bench-data, in a
# Release build of its own; prints one table.
bench:
	@$(DEPS) build bench
	@cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DIDENTSTRIP_BUILD_UI=OFF \
	  -DIDENTSTRIP_BUILD_TESTS=OFF -DIDENTSTRIP_BUILD_RELEASE_FILES=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@./$(BENCH_BUILD)/bench/identstrip_bench --data=$(BENCH_BUILD)/bench-data $(BENCH_FLAGS)

# A picture of the main window, opened under a private Xvfb.
screenshot: build
	@./scripts/screenshot.sh $(BUILD)/tests/ui/window_preview docs/window.png

# Pictures of identstrip.exe's window under Wine, on a private Xvfb: at
# 100 % and at 150 % (144 DPI).
screenshot-windows: windows
	@./scripts/screenshot-windows.sh $(WINDOWS_BUILD)/app/identstrip.exe \
	  $(WINDOWS_BUILD)/tests/e2e/window_probe.exe $(WINDOWS_BUILD)/wine-prefix-gui docs/window-wine.png
	@./scripts/screenshot-windows.sh $(WINDOWS_BUILD)/app/identstrip.exe \
	  $(WINDOWS_BUILD)/tests/e2e/window_probe.exe $(WINDOWS_BUILD)/wine-prefix-gui \
	  docs/window-wine-144dpi.png 144

format:
	@$(DEPS) format
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) build-fuzz $(DIST)
