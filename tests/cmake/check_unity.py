#!/usr/bin/env python3
"""Builds the unity fixture with TINTORA_UNITY_BUILD on and off and checks what each compiled.

On: First.cpp and Second.cpp share one unity unit and Alone.cpp (SKIP_UNITY) is compiled alone; the same for
the library made from a subfolder's part (PartC.cpp alone). Off: one object per source. Both builds must link
and give the same program.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def build(mode, work, cmake, compiler):
    build_dir = work / f"unity-{mode}"
    configure = [cmake, "-S", str(HERE / "unity_fixture"), "-B", str(build_dir), "-G", "Ninja",
                 f"-DTINTORA_UNITY_BUILD={mode}", "-DCMAKE_BUILD_TYPE=Release"]
    if compiler:
        configure.append(f"-DCMAKE_CXX_COMPILER={compiler}")
    for step in (configure, [cmake, "--build", str(build_dir)]):
        run = subprocess.run(step, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"unity {mode}: {' '.join(step)} failed\n{run.stdout}\n{run.stderr}")
    objects = re.findall(r"^build ([^:]*/(unity_fixture|unity_parts)\.dir/[^:]*\.o):",
                         (build_dir / "build.ninja").read_text(), re.M)
    names = sorted(f"{lib}:{pathlib.PurePath(o).name}" for o, lib in objects)
    output = subprocess.run([str(build_dir / "unity_fixture_main")], capture_output=True, text=True).stdout.strip()
    return names, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--compiler", default="")
    args = parser.parse_args()
    expected = {"ON": ["unity_fixture:Alone.cpp.o", "unity_fixture:unity_0_cxx.cxx.o",
                       "unity_parts:PartC.cpp.o", "unity_parts:unity_0_cxx.cxx.o"],
                "OFF": ["unity_fixture:Alone.cpp.o", "unity_fixture:First.cpp.o", "unity_fixture:Second.cpp.o",
                        "unity_parts:PartA.cpp.o", "unity_parts:PartB.cpp.o", "unity_parts:PartC.cpp.o"]}
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for mode, objects in expected.items():
            names, output = build(mode, pathlib.Path(tmp), args.cmake, args.compiler)
            if names != objects:
                failures.append(f"unity {mode}: compiled {names}, expected {objects}")
            if output != "1 2 3 4 5 6":
                failures.append(f"unity {mode}: the program printed {output!r}, expected '1 2 3 4 5 6'")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
