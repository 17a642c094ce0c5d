#!/usr/bin/env python3
"""Makes the archives and raw Deflate streams that the zip tests read back.

Usage: MakeZipFixtures.py ZIP_PROGRAM OUTPUT_FOLDER

files/      the original files, byte for byte what every entry must decode to
*.zip       archives of files/ written by Python's zipfile and by the zip program at several levels
streams/    raw Deflate streams (NAME.deflate) of originals (NAME.bin) in every block shape
bench/      a large archive of bench/files for the reading benchmark, the names of its entries and
            the package INI that lists it
manifest.txt one line per archive entry: "entry", archive, name, how its data begins ("stored" for a
            stored entry, "dir" for a folder, else the first Deflate block: "fixed", "dynamic" or
            "stored-block"); and per stream: "stream", name
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

ZIP = sys.argv[1]
OUT = sys.argv[2]
FILES = os.path.join(OUT, "files")
STREAMS = os.path.join(OUT, "streams")
BENCH = os.path.join(OUT, "bench")

WORDS = ("anh em ban be cay nha song nui troi dat mua nang gio trang sao bien thuyen duong pho cho "
         "lang xom ruong vuon hoa la canh re qua hat com nuoc tra ruou thit ca rau muoi duong mat").split()


def words(rng, count):
    lines = []
    for start in range(0, count, 12):
        lines.append(" ".join(rng.choices(WORDS, k=min(12, count - start))))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_originals():
    rng = random.Random(1108)
    far_block = rng.randbytes(32000)
    originals = {
        "Readme.TXT": b"Tavren3 data archive.\r\n",
        "Dir/File.TXT": b"a file in a folder, found as \\dir\\file.txt\r\n",
        "empty.txt": b"",
        "data/words.txt": words(rng, 40000),
        "data/random.bin": rng.randbytes(40000),
        # The repeat lies almost a whole window back, as far as the zip programs reach.
        "data/far.bin": far_block + far_block + far_block[:1000],
        "data/zeros.bin": bytes(100000),
        "deep/a/b/c/Mixed Case Name.Dat": bytes(range(256)) * 3,
    }
    for i in range(300):
        originals["many/file%03d.txt" % i] = ("entry %d of many\r\n" % i).encode("ascii") * (i % 7 + 1)
    for name, data in originals.items():
        write(os.path.join(FILES, name), data)
    return originals


def python_archives(originals):
    made = []
    for label, method, level in (("python-stored", zipfile.ZIP_STORED, None),
                                 ("python-deflated-1", zipfile.ZIP_DEFLATED, 1),
                                 ("python-deflated-6", zipfile.ZIP_DEFLATED, 6),
                                 ("python-deflated-9", zipfile.ZIP_DEFLATED, 9)):
        path = os.path.join(OUT, label + ".zip")
        with zipfile.ZipFile(path, "w", compression=method, compresslevel=level) as archive:
            for name in sorted(originals):
                archive.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), originals[name],
                                 compress_type=method, compresslevel=level)
        made.append(path)
    return made


def zip_archives():
    made = []
    for level in ("0", "1", "6", "9"):
        path = os.path.join(OUT, "zip-%s.zip" % level)
        if os.path.exists(path):
            os.remove(path)
        # Folders are stored as entries of their own, and the zip program adds extra fields.
        subprocess.run([ZIP, "-q", "-r", "-" + level, path, "."], cwd=FILES, check=True)
        made.append(path)
    return made


def first_block(path, info):
    if info.filename.endswith("/"):
        return "dir"
    if info.compress_type == zipfile.ZIP_STORED:
        return "stored"
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_len, extra_len = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_len + extra_len)
        first = f.read(1)
    return ("stored-block", "fixed", "dynamic", "reserved")[(first[0] >> 1) & 3]


def deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY, chunks=1):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15, 9, strategy)
    step = max(1, len(data) // chunks)
    out = b""
    for start in range(0, len(data), step):
        out += packer.compress(data[start:start + step])
        if chunks > 1:
            out += packer.flush(zlib.Z_SYNC_FLUSH)
    return out + packer.flush()


def make_streams(originals):
    text = originals["data/words.txt"]
    far = originals["data/far.bin"]
    shapes = {
        "stored": (text, dict(level=0)),
        "fixed": (text, dict(strategy=zlib.Z_FIXED)),
        "dynamic": (text, dict(level=9)),
        "huffman-only": (text, dict(strategy=zlib.Z_HUFFMAN_ONLY)),
        "runs": (originals["data/zeros.bin"] + text[:5000], dict(strategy=zlib.Z_RLE)),
        "far": (far, dict(level=9)),
        "flushed": (text, dict(chunks=7)),
        "empty": (b"", dict()),
        "binary": (originals["data/random.bin"], dict()),
    }
    names = []
    for name, (data, options) in shapes.items():
        packed = deflate(data, **options)
        assert zlib.decompress(packed, -15) == data
        write(os.path.join(STREAMS, name + ".bin"), data)
        write(os.path.join(STREAMS, name + ".deflate"), packed)
        names.append(name)
    return names


def make_bench():
    rng = random.Random(4242)
    files = os.path.join(BENCH, "files")
    for i in range(8):
        write(os.path.join(files, "text%d.txt" % i), words(rng, 600000))
    for i in range(2):
        write(os.path.join(files, "mixed%d.bin" % i), b"".join(rng.randbytes(64) + bytes(192) for _ in range(8000)))
    path = os.path.join(BENCH, "bench.zip")
    if os.path.exists(path):
        os.remove(path)
    subprocess.run([ZIP, "-q", "-r", "-6", path, "."], cwd=files, check=True)
    with zipfile.ZipFile(path) as archive:
        names = [info.filename for info in archive.infolist() if not info.filename.endswith("/")]
    with open(os.path.join(BENCH, "names.txt"), "w") as f:
        f.write("".join("\\%s\n" % name.replace("/", "\\") for name in names))
    with open(os.path.join(BENCH, "package.ini"), "w") as f:
        f.write("[Package]\r\nPath=\\\r\n0=\\bench.zip\r\n")


def main():
    if os.path.exists(OUT):
        shutil.rmtree(OUT)
    originals = make_originals()
    lines = []
    for path in python_archives(originals) + zip_archives():
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                lines.append("entry\t%s\t%s\t%s" % (os.path.basename(path), info.filename, first_block(path, info)))
    for name in make_streams(originals):
        lines.append("stream\t%s" % name)
    make_bench()
    with open(os.path.join(OUT, "manifest.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
