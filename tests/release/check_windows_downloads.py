#!/usr/bin/env python3
"""Reads the two Windows downloads as files: what the zip holds and in which
form, and the installer's kind, icon and version record.

usage: check_windows_downloads.py --zip Z --installer I --exe E --license L
                                  --icon ICO --version 1.0.0
"""

import argparse
import struct
import sys
import unittest
import zipfile

import pefile

RT_ICON = 3
RT_VERSION = 16
BOM = b"\xef\xbb\xbf"
ARGS = None


def windows_text(data):
    """The text of a file written for Windows editors; fails on any other."""
    if not data.startswith(BOM):
        raise AssertionError("no UTF-8 byte order mark")
    body = data[len(BOM):]
    if body.replace(b"\r\n", b"").count(b"\n"):
        raise AssertionError("a line ends in LF alone")
    return body.decode("utf-8").replace("\r\n", "\n")


def ico_images(path):
    """The images of an .ico file, as bytes, in its order."""
    with open(path, "rb") as ico:
        data = ico.read()
    _, _, count = struct.unpack_from("<HHH", data)
    images = []
    for index in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        images.append(data[offset:offset + size])
    return images


class ZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ARGS.zip)

    def read(self, name):
        return self.zip.read("Tolvane/" + name)

    def test_holds_one_folder_with_the_program_and_its_texts(self):
        self.assertEqual(self.zip.namelist(), [
            "Tolvane/Tolvane.exe", "Tolvane/LICENSE.txt", "Tolvane/README.txt",
            "Tolvane/THIRD-PARTY-NOTICES.txt"
        ])
        self.assertIsNone(self.zip.testzip())
        with open(ARGS.exe, "rb") as exe:
            self.assertEqual(self.read("Tolvane.exe"), exe.read())

    def test_licence_is_the_repository_licence(self):
        with open(ARGS.license, encoding="utf-8") as license_file:
            self.assertEqual(windows_text(self.read("LICENSE.txt")),
                             license_file.read())

    def test_readme_says_what_it_is_in_chinese_and_english(self):
        text = windows_text(self.read("README.txt"))
        for wanted in ("Tolvane工具 " + ARGS.version, "Tolvane " + ARGS.version,
                       "无需安装", "nothing to", "Tolvane.exe",
                       "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
            with self.subTest(wanted=wanted):
                self.assertIn(wanted, text)
        self.assertNotIn("@", text, "a placeholder was left unfilled")

    def test_notices_cover_what_is_linked_in(self):
        text = windows_text(self.read("THIRD-PARTY-NOTICES.txt"))
        for wanted in ("Copyright: 2009-2016 the mingw-w64 project",
                       "License: ZPL-2.1",
                       "Files: mingw-w64-libraries/winpthreads/*",
                       "libstdc++-v3", "GCC RUNTIME LIBRARY EXCEPTION",
                       "1. Grant of Additional Permission."):
            with self.subTest(wanted=wanted):
                self.assertIn(wanted, text)
        self.assertNotIn("@CMAKE", text, "a placeholder was left unfilled")


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(ARGS.installer)

    def test_is_a_64_bit_gui_program(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2)

    def test_icon_is_the_application_icon(self):
        images = []
        for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if entry.id == RT_ICON:
                for named in entry.directory.entries:
                    for language in named.directory.entries:
                        data = language.data.struct
                        images.append(
                            self.pe.get_data(data.OffsetToData, data.Size))
        self.assertEqual(sorted(images), sorted(ico_images(ARGS.icon)))

    def test_version_record(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        major, minor, patch = (int(part) for part in ARGS.version.split("."))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                         ((major << 16) | minor, patch << 16))
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                         ((major << 16) | minor, patch << 16))
        strings = {}
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    self.assertTrue(table.LangID.startswith(b"0804"),
                                    "not Chinese (PRC)")
                    strings.update({key.decode(): value.decode()
                                    for key, value in table.entries.items()})
        with open(ARGS.license, encoding="utf-8") as license_file:
            copyright_line = next(line.strip() for line in license_file
                                  if line.startswith("Copyright (c)"))
        self.assertEqual(strings, {
            "ProductName": "Tolvane",
            "ProductVersion": ARGS.version,
            "FileVersion": ARGS.version,
            "FileDescription": "Tolvane工具 安装程序",
            "CompanyName": "the Tolvane authors",
            "LegalCopyright": copyright_line,
        })


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ("zip", "installer", "exe", "license", "icon", "version"):
        parser.add_argument("--" + option, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
