#!/usr/bin/env python3
"""Reads the PE headers of Windows programs: each must be a 32-bit x86
program that Windows may load at a random address (dynamic base, with its
relocations kept) and whose data it never runs (NX compatible), without the
high-entropy flag that only 64-bit programs may carry, and with no link time
in its file header (0), so that the same sources give the same bytes.
Prints one line per program; exits 1 if any falls short.
  pe_headers.py [--nsis-stub] PROGRAM.exe...
--nsis-stub: programs built on NSIS's prebuilt stub (the setup program and
its uninstaller), which Debian's NSIS links without relocations and with its
own link time: NX compatible, the rest as the stub has it."""
import struct
import sys

DYNAMIC_BASE, NX_COMPAT, HIGH_ENTROPY_VA = 0x0040, 0x0100, 0x0020
RELOCS_STRIPPED = 0x0001
I386, PE32 = 0x014C, 0x010B


def problems(path, nsis_stub):
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        return ["not a PE program"]
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return ["no PE signature"]
    machine, _, time_stamp = struct.unpack_from("<HHI", data, pe + 4)
    characteristics = struct.unpack_from("<H", data, pe + 22)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
    found = []
    if machine != I386 or magic != PE32:
        found.append(f"not a 32-bit x86 program (machine {machine:#x}, magic {magic:#x})")
    if not dll_characteristics & DYNAMIC_BASE and not nsis_stub:
        found.append("no dynamic base (ASLR)")
    if characteristics & RELOCS_STRIPPED and not nsis_stub:
        found.append("relocations stripped, so it cannot move (ASLR)")
    if not dll_characteristics & NX_COMPAT:
        found.append("not NX compatible (DEP)")
    if dll_characteristics & HIGH_ENTROPY_VA:
        found.append("high-entropy ASLR on a 32-bit program")
    if time_stamp != 0 and not nsis_stub:
        found.append(f"a link time in the header ({time_stamp})")
    print(f"{path}: DllCharacteristics {dll_characteristics:#06x}, time stamp {time_stamp}")
    return found


def main(arguments):
    nsis_stub = "--nsis-stub" in arguments
    paths = [argument for argument in arguments if argument != "--nsis-stub"]
    failed = False
    for path in paths:
        for problem in problems(path, nsis_stub):
            print(f"FAILED: {path}: {problem}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
