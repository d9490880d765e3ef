#!/usr/bin/env python3
"""Reads Tolvane.exe as a file: its icon, version record and manifest, how it
is linked, and what it imports.

usage: check_tolvane_exe.py Tolvane.exe
"""

import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

# DLLs that every Windows has; anything else would have to ship alongside.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll",
    "imm32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll",
    "oleacc.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "ucrtbase.dll", "user32.dll", "uxtheme.dll", "version.dll",
    "ws2_32.dll",
}
# Windows 10 calls that the program looks up at run time instead, so that
# it still starts where they are missing.
LOOKED_UP_AT_RUN_TIME = {
    b"GetDpiForWindow", b"AdjustWindowRectExForDpi",
    b"SystemParametersInfoForDpi",
}

# What the first frame needs: the C runtime, the window, its drawing and its
# common controls. COM and oleacc (for the buttons' descriptions) are loaded
# once the window is drawn.
FIRST_FRAME_DLLS = {
    "kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
}

EXE_PATH = None


def resources(pe, type_id):
    """{resource id: [(language, bytes)]} for one resource type."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != type_id:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found.setdefault(named.id, []).append(
                    (language.id,
                     pe.get_data(data.OffsetToData, data.Size)))
    return found


class TolvaneExeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(EXE_PATH)

    def only(self, type_id, resource_id):
        found = resources(self.pe, type_id)
        self.assertIn(resource_id, found)
        self.assertEqual(len(found[resource_id]), 1,
                         f"resource {resource_id} in several languages")
        return found[resource_id][0]

    def test_icon_group_1_holds_the_two_32_pixel_images(self):
        self.assertEqual(sorted(resources(self.pe, RT_GROUP_ICON)), [1])
        self.assertEqual(sorted(resources(self.pe, RT_ICON)), [30001, 30002])
        _, group = self.only(RT_GROUP_ICON, 1)
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, 2))
        self.assertEqual(len(group), 6 + 14 * count)
        # image id: (bits per pixel, colours in the palette)
        want = {30001: (8, 256), 30002: (32, 0)}
        seen = []
        for index in range(count):
            (width, height, colours, _, planes, bits, size,
             image_id) = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
            with self.subTest(image=image_id):
                self.assertIn(image_id, want)
                self.assertEqual((width, height, planes), (32, 32, 1))
                self.assertEqual(bits, want[image_id][0])
                self.assertEqual(colours, 0)  # 0 stands for 256 or more
                _, image = self.only(RT_ICON, image_id)
                self.assertEqual(len(image), size)
                (header_size, image_width, image_height, image_planes,
                 image_bits, compression, _, _, _, used,
                 _) = struct.unpack_from("<IiiHHIIiiII", image)
                self.assertEqual(header_size, 40)
                # The height counts the colour image and the mask.
                self.assertEqual((image_width, image_height), (32, 64))
                self.assertEqual((image_planes, image_bits, compression),
                                 (1, bits, 0))
                palette = used or (1 << bits if bits <= 8 else 0)
                self.assertEqual(palette, want[image_id][1])
                stride = ((32 * bits + 31) // 32) * 4
                mask_stride = 4
                self.assertEqual(
                    len(image), 40 + 4 * palette + 32 * stride +
                    32 * mask_stride)
                if bits == 32:
                    pixels = image[40:40 + 32 * stride]
                    alphas = set(pixels[3::4])
                    self.assertGreater(len(alphas), 1,
                                       "the alpha channel is flat")
            seen.append(image_id)
        self.assertEqual(sorted(seen), [30001, 30002])

    def test_version_record(self):
        _, record = self.only(RT_VERSION, 1)
        self.assertTrue(record)
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                         (0x00010000, 0))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                         (0x00010000, 0))
        self.assertEqual(fixed.FileOS, 0x4)  # VOS__WINDOWS32
        self.assertEqual(fixed.FileType, 0x1)  # VFT_APP

        tables = {}
        translations = []
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                for table in info.StringTable:
                    tables[table.LangID] = table.entries
            elif info.Key == b"VarFileInfo":
                for var in info.Var:
                    translations.append(var.entry)
        self.assertEqual(list(tables), [b"080404B0"])
        self.assertEqual(
            tables[b"080404B0"], {
                b"ProductName": b"Tolvane",
                b"InternalName": b"Tolvane",
                b"OriginalFilename": b"Tolvane.exe",
                b"FileVersion": b"1.00",
                b"ProductVersion": b"1.00",
            })
        self.assertEqual(translations, [{b"Translation": "0x0804 0x04b0"}])

    def test_manifest_asks_for_per_monitor_dpi_and_common_controls_6(self):
        self.assertEqual(sorted(resources(self.pe, RT_MANIFEST)), [1])
        _, manifest = self.only(RT_MANIFEST, 1)
        root = ElementTree.fromstring(manifest)

        def texts(tag):
            return [element.text.strip() for element in root.iter()
                    if element.tag.endswith("}" + tag)]

        self.assertEqual(texts("dpiAwareness"), ["PerMonitorV2, PerMonitor"])
        self.assertEqual(texts("dpiAware"), ["true/pm"])
        levels = [element.get("level") for element in root.iter()
                  if element.tag.endswith("}requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])
        dependencies = [
            (element.get("name"), element.get("version"))
            for element in root.iter()
            if element.tag.endswith("}assemblyIdentity") and
            element.get("name") != "Tolvane"
        ]
        self.assertEqual(dependencies,
                         [("Microsoft.Windows.Common-Controls", "6.0.0.0")])

    def test_is_a_64_bit_gui_program_with_aslr_and_dep(self):
        header = self.pe.OPTIONAL_HEADER
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(header.Subsystem, 2)  # IMAGE_SUBSYSTEM_WINDOWS_GUI
        for flag, name in ((0x0040, "DYNAMIC_BASE"),
                           (0x0020, "HIGH_ENTROPY_VA"),
                           (0x0100, "NX_COMPAT")):
            with self.subTest(flag=name):
                self.assertTrue(header.DllCharacteristics & flag)
        # Relocations are what ASLR moves the image with.
        self.assertFalse(self.pe.FILE_HEADER.Characteristics & 0x0001)

    def test_imports_only_system_dlls(self):
        imported = {entry.dll.decode().lower(): entry
                    for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        for dll in imported:
            with self.subTest(dll=dll):
                self.assertTrue(
                    dll in SYSTEM_DLLS or dll.startswith("api-ms-win-"),
                    f"{dll} is not part of Windows")
        user32 = {symbol.name for symbol in imported["user32.dll"].imports}
        self.assertFalse(user32 & LOOKED_UP_AT_RUN_TIME)

    def test_ends_quietly_without_the_name_demangler(self):
        # The library's verbose terminate handler, which brings the
        # demangler along, announces itself with this.
        with open(EXE_PATH, "rb") as exe:
            self.assertNotIn(b"terminate called after throwing", exe.read())

    def test_stays_under_half_a_megabyte(self):
        # Linked statically, it carries what it uses of the C++ library
        # (386 KB with the number conversions); something large creeping in
        # shows here.
        self.assertLess(os.path.getsize(EXE_PATH), 512 * 1024)

    def test_imports_only_what_the_first_frame_needs(self):
        imported = {entry.dll.decode().lower()
                    for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, FIRST_FRAME_DLLS)


if __name__ == "__main__":
    EXE_PATH = sys.argv.pop(1)
    unittest.main()
