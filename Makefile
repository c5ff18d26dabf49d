# The two set-up commands: `make run` and `make test`. Both install what is missing first.
ROM ?=
BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_BENCH := build/bench
BUILD_FUZZ := build/fuzz
BUILD_SOAK := build/soak
BUILD_PACKAGE := build/package
PREFIX ?= /usr/local
DEMO_ROM   := $(BUILD_RUN)/demo/pimbly-demo.nes

.PHONY: deps run test bench fuzz soak install package clean

deps:
	@./scripts/install-deps.sh

run: deps
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPMB_TESTS=OFF >/dev/null
	@cmake --build $(BUILD_RUN)
	./$(BUILD_RUN)/pimbly $(if $(ROM),--rom "$(ROM)",--rom $(DEMO_ROM))

test: deps
	@cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPMB_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_TEST)
	cd $(BUILD_TEST) && ctest --output-on-failure -j2

bench: deps
	@cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPMB_TESTS=OFF -DPMB_BENCH=ON >/dev/null
	@cmake --build $(BUILD_BENCH)
	./$(BUILD_BENCH)/bench/pimbly_bench

# libFuzzer needs clang; the targets run with AddressSanitizer and
# UndefinedBehaviorSanitizer. FUZZ_SECONDS sets the time per target.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPMB_TESTS=OFF \
		-DPMB_SANITIZE=ON -DPMB_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_FUZZ)
	./scripts/fuzz.sh

# A long play of the demo cartridge under the sanitizers; not part of `make test`.
soak: deps
	@cmake -S . -B $(BUILD_SOAK) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPMB_TESTS=OFF -DPMB_SANITIZE=ON \
		-DPMB_SOAK=ON >/dev/null
	@cmake --build $(BUILD_SOAK) --target pimbly_soak
	./$(BUILD_SOAK)/soak/pimbly_soak

# The program, its demo cartridge, menu entry, icon, metainfo and manual page
# under PREFIX (DESTDIR is honoured).
install: deps
	@cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPMB_TESTS=OFF \
		-DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD_RUN)
	cmake --install $(BUILD_RUN)

# A Debian package of the same files, checked with desktop-file-validate,
# appstreamcli and lintian, which only this target installs.
package:
	@./scripts/install-deps.sh package
	@cmake -S . -B $(BUILD_PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPMB_TESTS=OFF \
		-DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(BUILD_PACKAGE)
	cd $(BUILD_PACKAGE) && cpack
	./scripts/check-package.sh $(BUILD_PACKAGE)/pimbly_*.deb

clean:
	rm -rf build
