#!/usr/bin/env python3
"""Puts Tolvane.exe's files into the folder that the downloads hold, and packs
the zip of that folder.

usage: make_zip.py --date YYYY-MM-DD --folder DIR --zip OUT SOURCE:NAME...

Each SOURCE is copied into DIR as NAME and dated SOURCE_DATE_EPOCH (or the
--date, at midnight UTC, without it); the installer stores that date with
the file. The zip holds DIR's NAMEs in the order given, with the same date,
fixed modes and no extra fields, so that the same files make the same zip
whoever packs them, wherever and whenever.
"""

import argparse
import calendar
import os
import shutil
import time
import zipfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--date", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("files", nargs="+", metavar="SOURCE:NAME")
    args = parser.parse_args()

    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        when = int(epoch)
    else:
        when = calendar.timegm(time.strptime(args.date, "%Y-%m-%d"))
    date_time = time.gmtime(when)[:6]

    folder_name = os.path.basename(os.path.normpath(args.folder))
    os.makedirs(args.folder, exist_ok=True)
    partial = args.zip + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for pair in args.files:
            # The source may hold a colon (C:\...); the name does not.
            source, name = pair.rsplit(":", 1)
            staged = os.path.join(args.folder, name)
            shutil.copyfile(source, staged)
            mode = 0o755 if name.lower().endswith(".exe") else 0o644
            os.chmod(staged, mode)
            os.utime(staged, (when, when))
            entry = zipfile.ZipInfo(folder_name + "/" + name, date_time)
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(staged, "rb") as data:
                archive.writestr(entry, data.read(), compresslevel=9)
    os.replace(partial, args.zip)


if __name__ == "__main__":
    main()
