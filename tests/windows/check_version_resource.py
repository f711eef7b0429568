#!/usr/bin/python3
"""Reads the version resource back from veldisk.exe and checks every field
against the project's version.

Usage: check_version_resource.py VERSION veldisk.exe [...]   (VERSION as 1.0.0)
"""
import sys

import pefile


def problems_of(path, version):
    major, minor, patch = (int(part) for part in version.split("."))
    text = "%d, %d, %d, 0" % (major, minor, patch)
    expected_strings = {
        "Comments": "MSXエミュレーター用フロッピーディスクイメージ作成ツールVeldisk32",
        "FileDescription": "Veldisk32",
        "FileVersion": text,
        "InternalName": "Veldisk32",
        "ProductName": "Veldisk32",
        "ProductVersion": text,
    }
    fixed_version = (major << 16 | minor, patch << 16)
    pe = pefile.PE(path)
    found = []
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    fixed = pe.VS_FIXEDFILEINFO[0]
    if (fixed.FileVersionMS, fixed.FileVersionLS) != fixed_version:
        found.append("file version %08X.%08X" % (fixed.FileVersionMS, fixed.FileVersionLS))
    if (fixed.ProductVersionMS, fixed.ProductVersionLS) != fixed_version:
        found.append("product version %08X.%08X" % (fixed.ProductVersionMS, fixed.ProductVersionLS))
    tables = {}
    translations = []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID] = {k.decode("utf-8"): v.decode("utf-8") for k, v in table.entries.items()}
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations.extend(var.entry.values())
    if list(tables) != [b"041104b0"]:
        found.append("string tables %r" % list(tables))
    strings = tables.get(b"041104b0", {})
    for key, value in expected_strings.items():
        if strings.get(key) != value:
            found.append("%s is %r" % (key, strings.get(key)))
    if translations != ["0x0411 0x04b0"]:
        found.append("translations %r" % translations)
    return found


def main():
    failed = False
    for path in sys.argv[2:]:
        found = problems_of(path, sys.argv[1])
        for problem in found:
            print("%s: %s" % (path, problem))
        if not found:
            print("%s: version resource as it should be" % path)
        failed = failed or bool(found)
    return 1 if failed or len(sys.argv) < 3 else 0


if __name__ == "__main__":
    sys.exit(main())
