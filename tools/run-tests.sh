#!/usr/bin/env bash
# Builds TivSlate with warnings as errors and runs the whole test suite. The first build (GCC,
# SFML 2.5) runs the unit tests and the touch tests. TIVSLATE_SFML3_ARCHIVES may name source archives of SFML 3,
# separated by spaces (CI names sfml-3.1.0.tar.gz, then sfml-3.0.2.tar.gz): each SFML is built
# from its archive into build-sfml3/NAME/sfml3/ (kept for later runs), the whole project against
# it into build-sfml3/NAME/, warnings as errors, and its unit tests run there; against the first
# one the end-to-end tests of the windows, input and drawing run too. Then builds it again with
# Clang, warnings as errors too, under AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# unit and end-to-end test but the touch tests there (the end-to-end tests start X servers of their
# own, no display needed) and gives every reader's fuzzer a short run; last, the threaded parts'
# unit tests under ThreadSanitizer (build-tsan/). A sanitizer's finding fails the run. The benchmarks are built
# (warnings as errors) in the first build only; the others run none of them. Arguments go to the
# ctest runs of every SFML version (for example -R board to pick tests of either kind).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
clang_build=${CLANG_BUILD_DIR:-$top/build-clang}
sfml3_build=${SFML3_BUILD_DIR:-$top/build-sfml3}
tsan_build=${TSAN_BUILD_DIR:-$top/build-tsan}
read -r -a sfml3_archives <<<"${TIVSLATE_SFML3_ARCHIVES:-}"
# The unit tests of the parts that run threads: the autosave worker's hand-over, its saves of every
# page and its notices, the update's timer and its status text, the repair worker's flags, the
# crash collector, the start sound, the image effects' workers, the PDF export's worker.
threaded_tests="canvas_backup_test notifications_test update_installer_test repair_test board_crash_test welcome_test kit_image_effects_test pdf_export_test"

# The two GCC builds carry line tables only (-g1), as the sanitized ones do: all that a failure's
# stack trace needs, and a third less compile time than the default -O2 -g.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

"$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON "${line_tables[@]}"
# The unit tests. The end-to-end tests run once, in the sanitized build below, whose programs
# are the ones that they start; picked tests (arguments) run here whatever their kind.
if [ $# -gt 0 ]; then
  (cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")
else
  (cd "$build" && ctest --output-on-failure -j "$(nproc)" -L unit)
  # The touch tests run here only: their Xorg server loads a driver that carries no sanitizer,
  # and what they add to the e2e tests below is the input path, not memory faults.
  (cd "$build" && ctest --output-on-failure -L touch)
fi

first_sfml3=true
for archive in "${sfml3_archives[@]}"; do
  version_build=$sfml3_build/$(basename "$archive" .tar.gz)
  "$top/tools/build-sfml3.sh" "$archive" "$version_build/sfml3"
  BUILD_DIR=$version_build "$top/tools/build.sh" -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON -DTIVSLATE_BENCH=OFF \
    -DTIVSLATE_SFML_VERSION=3 -DCMAKE_PREFIX_PATH="$version_build/sfml3/install" "${line_tables[@]}"
  # Every unit test; against the first version also the end-to-end tests of the three programs'
  # windows, input and drawing, where the versions differ. The sanitized build below runs all of
  # them (SFML 2.5).
  if [ $# -gt 0 ]; then
    (cd "$version_build" && ctest --output-on-failure -j "$(nproc)" "$@")
  else
    (cd "$version_build" && ctest --output-on-failure -j "$(nproc)" -LE e2e)
    if $first_sfml3; then
      (cd "$version_build" &&
        ctest --output-on-failure -R '^(board|canvas|settings|repair|dialogs|color_picker)_e2e_test$')
    fi
  fi
  first_sfml3=false
done

# Every process of the sanitized runs, the programs that the end-to-end tests start included,
# writes a finding to a file of its own in this folder (and ends); any file there fails the run.
# Leaks are not looked for in the tests: the system's GL and X libraries keep theirs until the
# end. The fuzzers look for leaks of the readers.
sanitizer_reports=$clang_build/sanitizer-reports
sanitizer_findings() {
  if [ -n "$(ls -A "$sanitizer_reports" 2>/dev/null)" ]; then
    cat "$sanitizer_reports"/* >&2
    echo "run-tests.sh: sanitizer findings above (reports in $sanitizer_reports)" >&2
    return 1
  fi
}
export ASAN_OPTIONS=detect_leaks=0
cmake -S "$top" -B "$clang_build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON -DTIVSLATE_BENCH=OFF -DTIVSLATE_FUZZ=ON -DTIVSLATE_SANITIZE=address,undefined
cmake --build "$clang_build" -j "$(nproc)"
rm -rf "$sanitizer_reports"
mkdir -p "$sanitizer_reports"
# Programs that a test runs as another user report here too.
chmod 1777 "$sanitizer_reports"
status=0
(cd "$clang_build" && ASAN_OPTIONS=detect_leaks=0:log_path=$sanitizer_reports/asan \
  UBSAN_OPTIONS=print_stacktrace=1:log_path=$sanitizer_reports/ubsan \
  ctest --output-on-failure -j "$(nproc)" -LE 'fuzz|touch') || status=$?
sanitizer_findings || status=1
[ "$status" -eq 0 ]
unset ASAN_OPTIONS
(cd "$clang_build" && ctest --output-on-failure -j "$(nproc)" -L fuzz)

cmake -S "$top" -B "$tsan_build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTIVSLATE_WERROR=ON -DTIVSLATE_TESTS=ON -DTIVSLATE_BENCH=OFF -DTIVSLATE_SANITIZE=thread
# shellcheck disable=SC2086
cmake --build "$tsan_build" -j "$(nproc)" --target $threaded_tests
(cd "$tsan_build" && TSAN_OPTIONS=halt_on_error=1:suppressions=$top/tests/support/thread_sanitizer.supp \
  ctest --output-on-failure -j "$(nproc)" -R "^(${threaded_tests// /|})\$")
