# The commands an operator or developer types. `make` builds build/quendrix (optimised, with debug
# information); `make test` installs what a fresh machine lacks, then builds and runs every test.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BUILD := build
TEST_BUILD := build-test

# The targets call one another; their directory needs no telling each time.
MAKEFLAGS += --no-print-directory

.PHONY: all quendrix test demo bench fuzz install deb deps clean

all: quendrix

quendrix:
	bash tools/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRIX_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	bash tools/install-deps.sh test

# The unit and whole-run tests use the sanitizer build; a short fuzzing run of each target comes
# first.
test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUENDRIX_SANITIZE=ON -DQUENDRIX_TESTS=ON -DQUENDRIX_WERROR=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	bash fuzz/run.sh 20
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

demo:
	bash tools/install-deps.sh demo
	$(MAKE) quendrix
	bash tools/demo.sh $(BUILD)

bench:
	bash tools/install-deps.sh bench
	$(MAKE) quendrix
	bash bench/run.sh $(BUILD)

fuzz: deps
	bash fuzz/run.sh $(or $(FUZZ_SECONDS),600)

install: quendrix
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the optimised build, left here: apt install ./quendrix_*.deb
deb:
	bash tools/install-deps.sh deb
	$(MAKE) quendrix
	cd $(BUILD) && cpack -G DEB >/dev/null
	mv $(BUILD)/quendrix_*.deb .

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-fuzz quendrix_*.deb
