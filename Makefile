# The two commands: `make run` and `make test`. Both install missing system packages first.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test test-unit test-debian13 bench fuzz monkey install clean format

all: build

deps:
	@./scripts/install-deps

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR)

# The program alone; `make test` builds the tests as well.
run: configure
	cmake --build $(BUILD_DIR) --target tarnwick tarnwick_browser
	@./scripts/run-browser $(BUILD_DIR)/tarnwick

test: build
	@./scripts/run-tests $(BUILD_DIR)

# `make test` again in a Debian 13 chroot kept under /var/cache/tarnwick (made on first use; needs root or sudo).
test-debian13:
	@./scripts/test-debian13

test-unit: build
	ctest --test-dir $(BUILD_DIR) -L unit --output-on-failure

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks
	@./scripts/run-benchmarks $(BUILD_DIR)

# Long fuzzing of the file readers (FUZZ_SECONDS per target, default 600); new corpus inputs are kept.
fuzz: deps
	@./scripts/run-fuzz

# A long run of the random everyday use of the built program (MONKEY_SECONDS, default 1800; MONKEY_SEED repeats
# a run).
MONKEY_SECONDS ?= 1800
monkey: build
	MONKEY_SECONDS=$(MONKEY_SECONDS) ./scripts/with-loopback-only ./scripts/with-display $(BUILD_DIR)/tests/tst_e2e_monkey

install: build
	cmake --install $(BUILD_DIR) --prefix $${PREFIX:-$$HOME/.local}

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz
