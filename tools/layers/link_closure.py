#!/usr/bin/env python3
"""Fails when a program links more than its row of the layers table gives it.

  link_closure.py --row ROW --program PROGRAM [--ninja NINJA --build DIR --target NAME]

With a Ninja build tree, reads the program's link line: every layer archive on it must be the
row's own or one its uses reach, and LuaJIT, tolua++, lua-cjson and libcurl must not be on it.
Then looks at the program itself: the shared libraries it loads (ldd) and every symbol it
defines or needs (nm) must show no Lua, tolua++, curl, script host or scene graph. Used for the
development server.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402  (the table reader)

OUTSIDE = re.compile(r"lib(luajit|lua5\.1|tolua|curl)[^/]*$")
SYMBOLS = [
    (re.compile(r"^(lua|luaL|luaJIT|tolua)_"), "Lua or tolua++"),
    (re.compile(r"^curl_"), "libcurl"),
    (re.compile(r"^kv::(ScriptHost|Director|Node|Scene)::"), "the script host or scene graph"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--row", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--ninja")
    parser.add_argument("--build")
    parser.add_argument("--target")
    args = parser.parse_args()

    rows, _, errors = check.read_table(args.table)
    names = {r.name for r in rows}
    if args.row not in names:
        print(f"link closure: no row {args.row} in {args.table}")
        return 1
    allowed = check.closure(rows)[args.row] | {args.row}
    faults = list(errors)

    if args.ninja and args.build and args.target:
        out = subprocess.run([args.ninja, "-C", args.build, "-t", "commands", args.target],
                             capture_output=True, text=True, check=True).stdout
        rel = os.path.relpath(args.program, args.build)
        link = [c for c in out.splitlines() if f"-o {rel} " in c or c.endswith(f"-o {rel}")]
        if not link:
            faults.append(f"{args.target}: no link command for {rel} in the build tree")
        for item in (link[-1].split() if link else []):
            base = os.path.basename(item)
            m = re.match(r"^lib(.+)\.a$", base)
            if m and m.group(1) in names and m.group(1) not in allowed:
                faults.append(f"{args.target} links {item}: {args.row} may not use {m.group(1)}")
            if OUTSIDE.search(item):
                faults.append(f"{args.target} links {item}")

    ldd = subprocess.run(["ldd", args.program], capture_output=True, text=True, check=True).stdout
    for line in ldd.splitlines():
        if OUTSIDE.search(line.split()[0] if line.split() else ""):
            faults.append(f"{args.program} loads {line.split()[0]}")
    nm = subprocess.run(["nm", "-C", args.program], capture_output=True, text=True,
                        check=True).stdout
    symbols = 0
    for line in nm.splitlines():
        parts = line.split(None, 2)
        if not parts:
            continue
        symbols += 1
        name = parts[-1]
        for pattern, what in SYMBOLS:
            if pattern.search(name):
                faults.append(f"{args.program} has {what}: {name}")
                break
    if symbols == 0:
        faults.append(f"{args.program}: nm found no symbols to look at")
    for f in faults[:40]:
        print(f)
    print(f"link closure of {args.row}: {len(faults)} faults, {symbols} symbols")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
