#!/usr/bin/env python3
"""Fails on any #include that runs from a lower layer to a higher one, and on any include of a library's
private headers from outside that library: a header under an `internal/` or `detail/` folder of a library (and
platform/engine/EngineInternal.h) is included only from the library's own folder.

Layer ranks come from TINTORA_LAYER_RANKS in the top CMakeLists.txt, platform's own libraries from
TINTORA_PLATFORM_PARTS in platform/CMakeLists.txt; a path belongs to its longest matching rank prefix.
tests/X may include X and below, tests/Y of a lower or equal Y, and tests/support; bench/ may include any layer.

    check_includes.py [--root DIR]      check the tree at DIR (default: the repository)
    check_includes.py --self-test       plant upward and private includes in a scratch tree; they must fail
"""
import argparse
import fnmatch
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
PRIVATE_FOLDERS = ("internal", "detail")
PRIVATE_FILES = {"platform/engine/EngineInternal.h": "platform/engine"}


def cmake_list(path, name):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"set\(\s*" + name + r"\s+([^)]*)\)", text)
    if not m:
        raise SystemExit(f"{path}: no set({name} ...)")
    return m.group(1).split()


class Ranks:
    def __init__(self, root):
        layers = cmake_list(os.path.join(root, "CMakeLists.txt"), "TINTORA_LAYER_RANKS")
        platform_list = os.path.join(root, "platform", "CMakeLists.txt")
        parts = cmake_list(platform_list, "TINTORA_PLATFORM_PARTS") if os.path.exists(platform_list) else []
        # (prefix or glob, rank); platform's libraries rank inside platform's slot, in their own order.
        self.patterns = []
        for i, layer in enumerate(layers):
            if layer == "platform":
                for j, part in enumerate(parts):
                    self.patterns.append(("platform/" + part, (i, j)))
            else:
                self.patterns.append((layer, (i, 0)))
        self.layer_names = layers

    def of(self, path):
        """Rank and matched prefix of a repository-relative path, or None when it belongs to no layer."""
        best = None
        for pattern, rank in self.patterns:
            depth = pattern.count("/") + 1
            head = "/".join(path.split("/")[:depth])
            if fnmatch.fnmatchcase(head, pattern) and path != head:
                if best is None or depth > best[2]:
                    best = (rank, head, depth)
        return None if best is None else (best[0], best[1])


def tracked_files(root):
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if not os.path.isdir(full) or top.startswith(".") or top in ("build", "docs", "assets", "scripts", "cmake"):
            continue
        for dirpath, dirnames, filenames in os.walk(full):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def private_owner(ranks, target):
    """The library folder a private header belongs to, or None when the header is public."""
    if target in PRIVATE_FILES:
        return PRIVATE_FILES[target]
    mine = ranks.of(target)
    if mine is None:
        return None
    inside = target[len(mine[1]) + 1:].split("/")[:-1]
    return mine[1] if any(part in PRIVATE_FOLDERS for part in inside) else None


def resolve(root, source, target):
    """Repository-relative path of an include: next to the including file when it is there, else rooted."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), target)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target).replace(os.sep, "/")


def check(root):
    ranks = Ranks(root)
    problems = []
    for source in tracked_files(root):
        top = source.split("/")[0]
        if top == "tests":
            rest = source[len("tests/"):]
            if rest.startswith("support/") or rest.startswith("architecture/"):
                owner = None  # shared test helpers may use any layer
            else:
                owner = ranks.of(rest)
                if owner is None:
                    continue
                owner = (owner[0], "tests/" + owner[1])
        elif top == "bench":
            owner = None
        else:
            owner = ranks.of(source)
            if owner is None:
                if top in [n.split("/")[0] for n in ranks.layer_names]:
                    problems.append(f"{source}: folder has no rank (add it to the layer lists)")
                continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, source, m.group(1))
                where = f"{source}:{number}: #include \"{m.group(1)}\""
                library = private_owner(ranks, target)
                if library is not None and not source.startswith(library + "/"):
                    problems.append(f"{where}: private header of {library}")
                    continue
                if owner is None:
                    continue
                if target.startswith("tests/"):
                    rest = target[len("tests/"):]
                    if rest.startswith("support/"):
                        continue
                    theirs = ranks.of(rest)
                    if top != "tests":
                        problems.append(f"{where}: library code includes a test header")
                    elif theirs is not None and theirs[0] > owner[0]:
                        problems.append(f"{where}: {owner[1]} includes the tests of a higher layer ({theirs[1]})")
                    continue
                theirs = ranks.of(target)
                if theirs is not None and theirs[0] > owner[0]:
                    problems.append(f"{where}: {owner[1]} includes the higher layer {theirs[1]}")
    return problems


def self_test():
    """A scratch tree with one clean include, one upward include and one private include."""
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        write("CMakeLists.txt", "set(TINTORA_LAYER_RANKS\n  platform foundation playerdata ads/contracts analytics ads)\n")
        write("platform/CMakeLists.txt", "set(TINTORA_PLATFORM_PARTS core engine sdk/* all)\n")
        write("platform/core/A.h", "#pragma once\n")
        write("platform/engine/EngineInternal.h", '#include "platform/core/A.h"\n')
        write("platform/sdk/ads/S.h", '#include "platform/engine/Engine.h"\n')
        write("foundation/F.h", '#include "platform/core/A.h"\n#include "platform/sdk/ads/S.h"\n')
        write("ads/contracts/C.h", '#include "foundation/F.h"\n')
        write("analytics/H.h", '#include "ads/contracts/C.h"\n')
        write("ads/wrapper/W.h", '#include "analytics/H.h"\n')
        write("tests/foundation/F.test.cpp", '#include "foundation/F.h"\n#include "tests/support/S.h"\n')
        write("foundation/internal/Hidden.h", "#pragma once\n")
        write("foundation/pools/Pool.cpp", '#include "foundation/internal/Hidden.h"\n')  # inside its library
        clean = check(root)
        if clean:
            print("self-test: a clean tree reported problems:\n  " + "\n  ".join(clean))
            return 1
        planted = {
            "foundation/G.h": '#include "playerdata/P.h"\n',             # upward
            "ads/contracts/D.h": '#include "analytics/H.h"\n',           # contracts above analytics
            "platform/core/B.h": '#include "platform/engine/X.h"\n',     # platform libraries keep their order
            "analytics/I.h": '#include "platform/engine/EngineInternal.h"\n',  # private header
            "tests/foundation/G.test.cpp": '#include "ads/wrapper/W.h"\n',     # test of a lower layer
            "playerdata/Q.h": '#include "foundation/internal/Hidden.h"\n',    # another library's private root
            "platform/all/R.h": '#include "platform/engine/detail/D.h"\n',    # platform library's private root
        }
        for rel, text in planted.items():
            write(rel, text)
        found = check(root)
        missed = [rel for rel in planted if not any(p.startswith(rel + ":") for p in found)]
        if missed or len(found) != len(planted):
            print("self-test: expected one problem per planted file; got:\n  " + "\n  ".join(found))
            return 1
        print("self-test: the planted includes are reported:\n  " + "\n  ".join(found))
        return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layer order (docs/architecture.md, Layers)")
        return 1
    print("includes follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
