#!/usr/bin/python3
"""Writes the Workbook stream of each .xls file given, as FILE.stream beside
OUT_FOLDER's other files: seeds for the BIFF record fuzzer, which is fed
streams rather than whole compound files.

usage: tools/workbook_stream.py OUT_FOLDER FILE.xls...
Files that are not readable compound files are skipped with a note.
"""
import os
import struct
import sys

END = 0xFFFFFFFA  # chain markers (free, end of chain, FAT, DIFAT) are all above


def workbook_stream(data, want="Workbook"):
    sector = 1 << struct.unpack_from("<H", data, 30)[0]
    mini_sector = 1 << struct.unpack_from("<H", data, 32)[0]
    fat_count, dir_start, _, cutoff, minifat_start, _, difat_start, difat_count = \
        struct.unpack_from("<8I", data, 44)
    fat_sectors = list(struct.unpack_from("<109I", data, 76))[:fat_count]
    per = sector // 4
    while difat_start < END and difat_count > 0:  # further FAT sector lists
        ids = struct.unpack_from("<%dI" % per, data, 512 + difat_start * sector)
        fat_sectors += list(ids[:-1])
        difat_start, difat_count = ids[-1], difat_count - 1
    fat_sectors = fat_sectors[:fat_count]

    def read_sector(i):
        return data[512 + i * sector: 512 + (i + 1) * sector]

    fat = []
    for s in fat_sectors:
        fat += struct.unpack("<%dI" % per, read_sector(s))

    def chain(start):
        out, seen = [], set()
        while start < END and start not in seen:
            seen.add(start)
            out.append(read_sector(start))
            start = fat[start]
        return b"".join(out)

    directory = chain(dir_start)
    root = None
    for i in range(len(directory) // 128):
        entry = directory[i * 128:(i + 1) * 128]
        name_len = struct.unpack_from("<H", entry, 64)[0]
        name = entry[:max(name_len - 2, 0)].decode("utf-16le", "replace")
        start, size = struct.unpack_from("<II", entry, 116)
        if entry[66] == 5:
            root = (start, size)
        if name != want:
            continue
        if size >= cutoff:
            return chain(start)[:size]
        mini = chain(root[0])
        minifat_bytes = chain(minifat_start)
        minifat = struct.unpack("<%dI" % (len(minifat_bytes) // 4), minifat_bytes)
        out = []
        while start < END:
            out.append(mini[start * mini_sector:(start + 1) * mini_sector])
            start = minifat[start]
        return b"".join(out)[:size]
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_folder = sys.argv[1]
    os.makedirs(out_folder, exist_ok=True)
    for path in sys.argv[2:]:
        try:
            with open(path, "rb") as f:
                stream = workbook_stream(f.read())
        except (struct.error, IndexError, OSError) as e:
            stream = None
            print("skipped %s: %s" % (path, e), file=sys.stderr)
        if stream:
            name = path.replace(os.sep, "_") + ".stream"
            with open(os.path.join(out_folder, name), "wb") as f:
                f.write(stream)


if __name__ == "__main__":
    main()
