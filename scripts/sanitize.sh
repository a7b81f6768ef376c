#!/usr/bin/env bash
# Builds the tests with sanitizers, each kind in its own build directory, and runs them:
#   build-asan  AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer: the whole suite
#   build-tsan  ThreadSanitizer: the tests labelled "threads" (those that run more than one thread)
# Any report fails its test, except those inside JUCE that tests/sanitizers/ubsan.supp suppresses.
#
#     bash scripts/sanitize.sh [asan|tsan]...    (both when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

kinds=("$@")
[ "${#kinds[@]}" -gt 0 ] || kinds=(asan tsan)
for kind in "${kinds[@]}"; do
    case "$kind" in
        asan | tsan) ;;
        *) echo "usage: $0 [asan|tsan]..." >&2; exit 2 ;;
    esac
done

export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/sanitizers/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

bash scripts/setup.sh

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# The sanitizer runtimes come with g++ (libasan, libubsan, libtsan), so there is nothing more to install.
build_with() {
    local dir=$1 flags=$2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX1_BUILD_BENCHMARKS=OFF "${launcher[@]}" \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
            -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags"
    fi
    cmake --build "$dir"
}

# Both kinds run even when the first finds something; the exit status tells whether either did.
status=0
for kind in "${kinds[@]}"; do
    if [ "$kind" = asan ]; then
        build_with build-asan "-fsanitize=address,undefined -fno-omit-frame-pointer"
        ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1
    else
        build_with build-tsan "-fsanitize=thread"
        ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L threads || status=1
    fi
done
exit "$status"
