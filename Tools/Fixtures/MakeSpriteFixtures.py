#!/usr/bin/env python3
"""Makes the sprites, QR sprite files and JPEG pictures that the sprite loading tests read.

Usage: MakeSpriteFixtures.py CONVERT_PROGRAM KEY_HEX OUTPUT_FOLDER

OUTPUT_FOLDER is the tests' game folder:
spr/plain.spr        a sprite of two frames on disk; spr/qr/d.spr the same under the QR folder
spr/qr/*.qrs         QR files of it enciphered with KEY_HEX by Python's cryptography (AES-256-GCM):
                     good.qrs, upper.QRS, each damaged copy listed in qr-damaged.txt, badsprite.qrs (an
                     authentic file of a sprite that breaks the format), otherkey.qrs (another key)
spr/other/c.qrs      a good QR file outside the QR folder
raw/                 the package's elements and elements.list for the package maker: the sprite whole,
                     frame by frame (compressed and stored), a QR file, and sprites whose frames lie
pic/*.jpg            pictures that ImageMagick wrote from generated images; pic/photo.ppm is
                     ImageMagick's own decoding of pic/photo.jpg, pic/cut.jpg a truncated copy,
                     pic/trailing.jpg a copy with bytes after its end marker
"""
import os
import struct
import subprocess
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

CONVERT = sys.argv[1]
KEY = bytes.fromhex(sys.argv[2])
OUT = sys.argv[3]

PALETTE = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (250, 200, 50)]


def write(path, data):
    full = os.path.join(OUT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def frame_record(width, height, rows, x=0, y=0):
    """rows: one list per row of (alpha, index) pairs or None for transparent; runs end at row ends."""
    out = bytearray(struct.pack("<HHHH", width, height, x, y))
    for row in rows:
        at = 0
        while at < width:
            pixel = row[at]
            end = at
            while end < width and end - at < 255 and ((row[end] is None) == (pixel is None)) and \
                    (pixel is None or row[end][0] == pixel[0]):
                end += 1
            if pixel is None:
                out += bytes([end - at, 0])
            else:
                out += bytes([end - at, pixel[0]]) + bytes(p[1] for p in row[at:end])
            at = end
    return bytes(out)


def sprite(frames, colours=PALETTE, width=6, height=4):
    head = b"SPR\0" + struct.pack("<HHHHHHHH", width, height, 3, 2, len(frames), len(colours), 1, 100)
    head += bytes(12)
    palette = b"".join(bytes(c) for c in colours)
    table = bytearray()
    data = bytearray()
    for frame in frames:
        table += struct.pack("<II", len(data), len(frame))
        data += frame
    return head + palette + bytes(table) + bytes(data)


FRAME0 = frame_record(6, 4, [
    [None, (255, 0), (255, 1), (255, 2), (255, 3), None],
    [(255, 3)] * 6,
    [None] * 6,
    [(128, 1), (128, 2), None, None, (255, 0), (255, 0)],
])
FRAME1 = frame_record(3, 2, [[(255, 2)] * 3, [None, (64, 1), None]], x=1, y=1)
PLAIN = sprite([FRAME0, FRAME1])
# Frame 1 uses the palette index 4 of a four-colour palette.
BAD_FRAME1 = frame_record(3, 2, [[(255, 2)] * 3, [None, (64, 4), None]], x=1, y=1)
BAD_SPRITE = sprite([FRAME0, BAD_FRAME1])


def qr_file(plain, key=KEY, nonce=bytes(range(12))):
    head = b"QRS1" + struct.pack("<I", len(plain)) + nonce
    sealed = AESGCM(key).encrypt(nonce, plain, head)   # ciphertext followed by the 16-byte tag
    return head + sealed[-16:] + sealed[:-16]


def flipped(data, at):
    return data[:at] + bytes([data[at] ^ 0x01]) + data[at + 1:]


def make_sprites():
    write("spr/plain.spr", PLAIN)
    write("spr/qr/d.spr", PLAIN)
    good = qr_file(PLAIN)
    write("spr/qr/good.qrs", good)
    write("spr/qr/upper.QRS", good)
    write("spr/other/c.qrs", good)
    write("spr/qr/badsprite.qrs", qr_file(BAD_SPRITE))
    write("spr/qr/otherkey.qrs", qr_file(PLAIN, key=bytes(reversed(KEY))))
    damaged = {
        "signature": flipped(good, 0),
        "length": flipped(good, 4),
        "nonce": flipped(good, 8),
        "tag": flipped(good, 20),
        "cipher-first": flipped(good, 36),
        "cipher-last": flipped(good, len(good) - 1),
        "short": good[:-1],
        "long": good + b"\0",
        "header-only": good[:36],
    }
    for name, data in damaged.items():
        write("spr/qr/%s.qrs" % name, data)
    write("qr-damaged.txt", "".join("%s\n" % name for name in damaged).encode())


def make_package_elements():
    # A whole sprite whose frame 1 runs end one byte before its table length says.
    lying = bytearray(sprite([FRAME0, FRAME1 + b"\0"]))
    write("raw/whole.spr", PLAIN)
    write("raw/badwhole.spr", bytes(lying))
    write("raw/badsplit.spr", BAD_SPRITE)
    write("raw/packed.qrs", qr_file(PLAIN))
    write("raw/elements.list", b"".join(line.encode() + b"\n" for line in [
        "stored       spr\\whole.spr          whole.spr",
        "nrv2b        spr\\whole-nrv.spr      whole.spr",
        "split        spr\\split.spr          whole.spr",
        "split-stored spr\\split-stored.spr   whole.spr",
        "nrv2b        spr\\badwhole.spr       badwhole.spr",
        "split        spr\\badsplit.spr       badsplit.spr",
        "stored       spr\\qr\\packed.qrs      packed.qrs",
    ]))


def ppm(width, height, pixel):
    body = bytearray()
    for y in range(height):
        for x in range(width):
            body += bytes(pixel(x, y))
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(body)


def jpeg(name, source, quality=95):
    source_path = os.path.join(OUT, "pic", name + ".ppm.src")
    write(source_path[len(OUT) + 1:], source)
    subprocess.run([CONVERT, source_path, "-sampling-factor", "1x1", "-quality", str(quality),
                    os.path.join(OUT, "pic", name + ".jpg")], check=True)
    os.remove(source_path)


def make_pictures():
    # Smooth shades: little ringing, so two decoders agree to a few levels.
    jpeg("photo", ppm(37, 23, lambda x, y: (x * 255 // 36, y * 255 // 22, (x + y) * 255 // 58)))
    subprocess.run([CONVERT, os.path.join(OUT, "pic", "photo.jpg"), os.path.join(OUT, "pic", "photo.ppm")],
                   check=True)
    jpeg("red", ppm(16, 16, lambda x, y: (255, 0, 0)), quality=100)
    jpeg("wide", ppm(8193, 1, lambda x, y: (0, 0, 0)), quality=50)
    jpeg("edge", ppm(8192, 1, lambda x, y: (0, 0, 0)), quality=50)
    with open(os.path.join(OUT, "pic", "photo.jpg"), "rb") as f:
        photo = f.read()
    write("pic/cut.jpg", photo[:len(photo) * 2 // 3])
    write("pic/trailing.jpg", photo + b"\x00\xff\xd8 left by an editor" + bytes(300))
    write("pic/notjpeg.jpg", b"\x89PNG\r\n\x1a\n" + bytes(32))
    write("pic/tiny.jpg", b"\xff\xd8\xff")


make_sprites()
make_package_elements()
make_pictures()
