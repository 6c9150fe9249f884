#!/usr/bin/env bash
# Self-test of the test harness: the suites of tests/harness (two programs on
# the test main) run through the same ctest set-up as every test program
# (the tests that cmake/TestSuites.cmake generates, tests/support/run-suite.sh)
# in a ctest tree of their own, <build>/tests/harness. With CI=true every suite
# of harness_mustfail must fail for its own reason (a failed expectation, a
# skip for a reason of the environment, a test that ends the process with
# status 0, a suite that runs no test, a leak, whose report must name its
# function: without the symbolizer no suppression matches), and those of
# harness_mustpass must pass, each process in a network namespace of its
# own, the meant skip reported. Without CI the environment's skip passes and
# is reported. A test program whose filter selects no test fails, and so
# does every end-to-end script that drives a test program before it starts
# any peer, given a build tree whose programs run no test of its filter. No
# script pipes into a quiet grep.
# Runs inside the test's private namespace (test.sh provides one); brings its
# own Xvfb when there is no display.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
fail() { echo "harness-selftest: FAILED ($1)"; exit 1; }
tree="$dir/tests/harness"
[ -f "$tree/CTestTestfile.cmake" ] || fail "no $tree/CTestTestfile.cmake (configure $dir)"
for p in harness_mustfail harness_mustpass; do
  [ -x "$dir/tests/$p" ] || fail "$dir/tests/$p is not built"
done
# One display for both runs.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$PWD/tests/harness-selftest.sh" "$dir"
fi

# Under pipefail a pipe into grep -q fails at random: grep exits at its first
# match and the writer dies of SIGPIPE. The checker must find every such pipe
# of its samples before its word on the scripts counts.
checker=tests/support/grep-q-pipes.py
samples=tests/data/Scripts/grep-q-pipes.txt
found="$(python3 "$checker" "$samples")"
[ "$(grep -c . <<<"$found")" = "$(grep -c '^[^ #]' "$samples")" ] ||
  { echo "$found"; fail "$checker missed a pipe of $samples"; }
found="$(python3 "$checker" $(find tests scripts -name '*.sh') .ci/run)" ||
  { echo "$found"; fail "a script pipes into a quiet grep (match a captured text, or use grep -c or grep ... >/dev/null)"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/nets"
readlink /proc/self/ns/net >"$work/nets/ctest"

# run NAME CI [CTEST ARGS...]: ctest in the harness's tree, its results in
# $work/NAME.xml (JUnit), its skips in $work/NAME.skips.
run() {
  local name="$1" ci="$2"; shift 2
  env CI="$ci" TEMBRA_TEST_SKIPS="$work/$name.skips" TEMBRA_HARNESS_NETS="$work/nets" \
    ctest --test-dir "$tree" --output-junit "$work/$name.xml" -j 4 "$@" >"$work/$name.log" 2>&1
  touch "$work/$name.skips"
}

run ci true
run local "" -R HarnessEnvironmentSkip

python3 - "$work" <<'PY' || { cat "$work/ci.log" "$work/local.log"; fail "the harness let a fault through"; }
import os, sys
import xml.etree.ElementTree as ET
work = sys.argv[1]

def results(name):
    out = {}
    for case in ET.parse(os.path.join(work, name + ".xml")).getroot().iter("testcase"):
        text = "".join(e.text or "" for e in case.iter() if e.tag in ("system-out", "failure"))
        out[case.get("name")] = (case.get("status"), text)
    return out

def skips(name):
    return [line.rstrip("\n").split("\t") for line in open(os.path.join(work, name + ".skips"))]

problems = []
def expect(run, test, status, words=None):
    got = run.get(test)
    if got is None:
        problems.append("%s did not run" % test)
    elif got[0] != status:
        problems.append("%s: %s, not %s\n%s" % (test, got[0], status, got[1]))
    elif words and words not in got[1]:
        problems.append("%s failed, but not because %r\n%s" % (test, words, got[1]))
        if test == "harness:HarnessLeak":
            problems.append("a sanitizer report without function names: no llvm-symbolizer "
                            "(scripts/install-deps.sh installs it with Debian's llvm)")

ci = results("ci")
# test | result with CI=true | what its output must say
for test, status, words in [
    ("harness:HarnessFails", "fail", "a failure the harness must see"),
    ("harness:HarnessEnvironmentSkip", "fail", "skipped for a reason of the environment, which CI must not: the self-test's missing program"),
    ("harness:HarnessEarlyExit", "fail", "ended with status 0 before its run of the tests returned"),
    ("harness:HarnessExit", "fail", "ended with status 0 before its run of the tests returned"),
    ("harness:HarnessNoTestRuns", "fail", "no test ran"),
    ("harness:HarnessLeak", "fail", "in HarnessLeakingFunction"),
    ("harness:First/HarnessOwnNetwork", "run", None),
    ("harness:Second/HarnessOwnNetwork", "run", None),
    ("harness:HarnessMeantSkip", "run", None),
]:
    expect(ci, test, status, words)
if len(ci) != 9:
    problems.append("%d tests in the harness's tree, not 9: %s" % (len(ci), sorted(ci)))
meant = ["harness_mustpass", "HarnessMeantSkip.PassesAndIsReported", "screenshots on request"]
if meant not in skips("ci"):
    problems.append("the meant skip was not reported: %r" % skips("ci"))

nets = {n: open(os.path.join(work, "nets", n)).read().strip() for n in ("ctest", "1", "2") if os.path.exists(os.path.join(work, "nets", n))}
if len(nets) != 3 or len(set(nets.values())) != 3:
    problems.append("the suites did not run in networks of their own: %r" % nets)

local = results("local")
expect(local, "harness:HarnessEnvironmentSkip", "run")
environment = ["harness_mustfail", "HarnessEnvironmentSkip.FailsInCi", "environment: the self-test's missing program"]
if skips("local") != [environment]:
    problems.append("without CI the environment's skip was not reported as one: %r" % skips("local"))

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
PY
# A filter that selects no test, as a suite process and as a script's driver.
out="$(CI=true TEMBRA_HARNESS_NETS="$work/nets" bash tests/support/run-suite.sh "$dir/tests/harness_mustpass" \
  --gtest_filter='HarnessNoSuchSuite.*' 2>&1)" && { echo "$out"; fail "a filter that selects no test passed"; }
grep -q "no test ran" <<<"$out" || { echo "$out"; fail "a filter that selects no test failed, but not because no test ran"; }

# The end-to-end scripts whose driver runs before any peer, over a build tree
# whose test programs are the harness's: no test matches their filters.
mkdir -p "$work/tree/tests"
for program in test_common_WebServer test_common_ShowTools test_common_ImportFile; do
  ln -s "$(cd "$dir" && pwd)/tests/harness_mustpass" "$work/tree/tests/$program"
done
for script in web-remote-chromium show-tools-e2e csv-import-e2e xml-import-e2e; do
  out="$(TEMBRA_CSV_E2E_ROWS=10 TEMBRA_XML_E2E_ROWS=10 TEMBRA_TEST_SKIPS= bash "tests/$script.sh" "$work/tree" 2>&1)"
  rc=$?
  if grep -q "SKIPPED\|skipped for a reason of the environment" <<<"$out"; then
    [ "${CI:-}" = true ] && { echo "$out"; fail "$script could not be checked"; }
    echo "harness-selftest: $script not checked here ($(tail -1 <<<"$out"))"
  elif [ "$rc" -eq 0 ] || ! grep -q "$script: FAILED" <<<"$out"; then
    echo "$out"; fail "$script passed with a driver that ran no test"
  fi
done

echo "harness-selftest: failures, a CI environment skip, early exits, runs of no test and a leak (named) fail; passes, a meant skip and own networks seen; no script pipes into a quiet grep"
