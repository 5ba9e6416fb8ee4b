#!/usr/bin/env python3
"""Builds the layer-tests fixture with TINTORA_TEST_PER_LAYER on and off and checks what each made.

On: one executable per layer (alpha_tests with the files of both alpha folders, beta_tests), the SKIP_UNITY file
compiled alone, the folders' own names still buildable targets, and a definition two folders of one layer give
different values refused at configure time. Off: one executable per folder. Both list the same CTest cases, and
all of them pass, in the repository as their working directory and with the test environment set.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CASES = ["AlphaOne.SeesItsDefinitionAndTheTestEnvironment", "AlphaTwo.KeepsItsOwnLocal", "AlphaTwo.LinksTheLibrary",
         "BetaThree.RunsInItsOwnLayer"]


def run(step, what):
    result = subprocess.run(step, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{what}: {' '.join(step)} failed\n{result.stdout}\n{result.stderr}")
    return result.stdout


def configure(args, build_dir, mode, *extra):
    step = [args.cmake, "-S", str(HERE / "layer_tests_fixture"), "-B", str(build_dir), "-G", "Ninja",
            f"-DTINTORA_TEST_PER_LAYER={mode}", "-DTINTORA_TEST_PCH=OFF", "-DCMAKE_BUILD_TYPE=Release", *extra]
    if args.compiler:
        step.append(f"-DCMAKE_CXX_COMPILER={args.compiler}")
    return subprocess.run(step, capture_output=True, text=True)


def build(args, work, mode):
    build_dir = work / f"layers-{mode}"
    configured = configure(args, build_dir, mode)
    if configured.returncode != 0:
        sys.exit(f"per-layer {mode}: configure failed\n{configured.stdout}\n{configured.stderr}")
    run([args.cmake, "--build", str(build_dir)], f"per-layer {mode}")
    listed = run([args.ctest, "--test-dir", str(build_dir), "-N"], f"per-layer {mode}")
    cases = sorted(re.findall(r"Test\s+#\d+: (\S+)", listed))
    run([args.ctest, "--test-dir", str(build_dir), "--output-on-failure"], f"per-layer {mode}")
    executables = sorted(p.relative_to(build_dir).as_posix() for p in (build_dir / "tests").rglob("*_tests")
                         if p.is_file())
    objects = sorted(pathlib.PurePath(o).name for o in re.findall(
        r"^build ([^:]*/alpha[a-z_]*_tests\.dir/[^:]*\.o):", (build_dir / "build.ninja").read_text(), re.M))
    return build_dir, cases, executables, objects


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--ctest", default="ctest")
    parser.add_argument("--compiler", default="")
    args = parser.parse_args()
    expected = {
        "ON": (["tests/alpha/alpha_tests", "tests/beta/beta_tests"], ["Lonely.test.cpp.o", "unity_0_cxx.cxx.o"]),
        "OFF": (["tests/alpha/one/alpha_one_tests", "tests/alpha/two/alpha_two_tests",
                 "tests/beta/three/beta_three_tests"], ["Lonely.test.cpp.o", "unity_0_cxx.cxx.o", "unity_0_cxx.cxx.o"]),
    }
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        for mode, (want_executables, want_objects) in expected.items():
            build_dir, cases, executables, objects = build(args, work, mode)
            if cases != CASES:
                failures.append(f"per-layer {mode}: CTest lists {cases}, expected {CASES}")
            if executables != want_executables:
                failures.append(f"per-layer {mode}: made {executables}, expected {want_executables}")
            if objects != want_objects:
                failures.append(f"per-layer {mode}: alpha compiled {objects}, expected {want_objects}")
            if mode == "ON":
                run([args.cmake, "--build", str(build_dir), "--target", "alpha_one_tests"], "a folder's own target")
        clash = configure(args, work / "layers-clash", "ON", "-DFIXTURE_CLASH=ON")
        if clash.returncode == 0 or "FIXTURE_WHERE has two values" not in clash.stderr:
            failures.append("per-layer ON: two values of one definition in a layer were not refused\n" + clash.stderr)
        if configure(args, work / "layers-clash-off", "OFF", "-DFIXTURE_CLASH=ON").returncode != 0:
            failures.append("per-layer OFF: folders with their own values of a definition failed to configure")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
