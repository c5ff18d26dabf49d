# The two set-up commands: `make run` and `make test`. Both install what is missing first.
ROM ?=
BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_BENCH := build/bench
DEMO_ROM   := $(BUILD_RUN)/demo/pimbly-demo.nes

.PHONY: deps run test bench clean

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

clean:
	rm -rf build
