#!/usr/bin/python3
"""Reads the import table and the subsystem version of a 32-bit veldisk.exe
and checks that Windows 95, 98 and Me load it: it imports from no DLL but
KERNEL32, USER32, ADVAPI32 and MSVCRT, from KERNEL32 only names that Windows
95's KERNEL32.DLL exports, and asks for no subsystem above 4.0. Their loader
refuses a program that breaks any of these before it runs; Wine does not,
so only the file itself shows it. Prints what it found.

Usage: check_windows95_imports.py KERNEL32-LIST veldisk.exe
"""
import sys

import pefile

ALLOWED_DLLS = {"KERNEL32.DLL", "USER32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL"}


def exported_names(list_path):
    names = set()
    with open(list_path, encoding="ascii") as listing:
        for line in listing:
            if not line.startswith("#"):
                names.update(line.split())
    return names


def problems_of(program, kernel32):
    pe = pefile.PE(program)
    problems = []
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("not a 32-bit x86 program")
    optional = pe.OPTIONAL_HEADER
    subsystem = (optional.MajorSubsystemVersion, optional.MinorSubsystemVersion)
    print("subsystem version %d.%d" % subsystem)
    if subsystem > (4, 0):
        problems.append("subsystem version %d.%d, above 4.0" % subsystem)
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        dll = entry.dll.decode("ascii")
        names = [i.name.decode("ascii") if i.name else "ordinal %d" % i.ordinal for i in entry.imports]
        print("%s: %s" % (dll, " ".join(names)))
        if dll.upper() not in ALLOWED_DLLS:
            problems.append("imports from %s" % dll)
        elif dll.upper() == "KERNEL32.DLL":
            problems += ["KERNEL32.DLL:%s is not exported by Windows 95" % name
                         for name in names if name not in kernel32]
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    problems = problems_of(sys.argv[2], exported_names(sys.argv[1]))
    for problem in problems:
        print("%s: %s" % (sys.argv[2], problem), file=sys.stderr)
    if problems:
        sys.exit(1)
    print("%s loads on Windows 95, 98 and Me" % sys.argv[2])


if __name__ == "__main__":
    main()
