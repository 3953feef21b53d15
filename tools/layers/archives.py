#!/usr/bin/env python3
"""Fails when a layer's archive needs a symbol that only a target outside its uses defines.

  archives.py [--table FILE] NAME=ARCHIVE...

The include check sees headers; this sees the linker's view: every symbol an archive leaves
undefined must come from the archive itself, from a target its row's uses reach, or from
outside the project (the system and third-party libraries). A call upwards through a
hand-written declaration, or a member defined in a higher layer, shows here.
"""

import argparse
import collections
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402  (the table reader)


def symbols(archive, *flags):
    out = subprocess.run(["nm", "-g", *flags, archive], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 2:
            yield parts[-2], parts[-1]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    parser.add_argument("archives", nargs="+", metavar="NAME=ARCHIVE")
    args = parser.parse_args()

    rows, _, errors = check.read_table(args.table)
    reach = check.closure(rows)
    archives = dict(a.split("=", 1) for a in args.archives)
    faults = list(errors)
    defined, needed = {}, {}
    for name, path in archives.items():
        if name not in reach:
            faults.append(f"{name}: no row in {args.table}")
            continue
        for kind, sym in symbols(path, "--defined-only"):
            if kind not in "Uwv":
                defined.setdefault(sym, name)
        needed[name] = {sym for kind, sym in symbols(path, "-u") if kind == "U"}

    upward = collections.defaultdict(list)
    for name, syms in needed.items():
        for sym in syms:
            owner = defined.get(sym)
            if owner and owner != name and owner not in reach[name]:
                upward[(name, owner)].append(sym)
    for (name, owner), syms in sorted(upward.items()):
        shown = subprocess.run(["c++filt"], input="\n".join(sorted(syms)[:3]), text=True,
                               capture_output=True).stdout.splitlines()
        faults.append(f"{name} needs {len(syms)} symbols of {owner}, which it may not use "
                      f"(e.g. {'; '.join(shown[:3])})")
    for f in faults:
        print(f)
    print(f"archives: {len(needed)} checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
