#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the fuzz targets' seeds in seeds/NAME/: small files of each kind the readers
# meet, taken from the project's own files and generators (the music, the levels, the
# sprites, every text the program draws or shows), and the ways such files go wrong.
# The project's files themselves seed the targets too (see run.sh). Run again from
# anywhere with `python3 tests/fuzz/make_seeds.py`; the output is the same every run
# (the JPEG seeds need ImageMagick's convert).
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'src'))


def out_dir(name):
    path = os.path.join(HERE, 'seeds', name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def read(rel):
    with open(os.path.join(ROOT, rel), 'rb') as f:
        return f.read()


# --- MIDI ----------------------------------------------------------------------------

def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def chunk(tag, body):
    return tag + struct.pack('>I', len(body)) + body


def smf(fmt, tracks, division=96, count=None):
    header = chunk(b'MThd', struct.pack('>HHH', fmt, len(tracks) if count is None else count, division))
    return header + b''.join(chunk(b'MTrk', t) for t in tracks)


EOT = b'\x00\xff\x2f\x00'
NOTES = b'\x00\x90\x3c\x64' + b'\x60\x80\x3c\x40'
TEMPO = b'\x00\xff\x51\x03\x07\xa1\x20'


def midi_seeds():
    d = out_dir('midi')
    conductor = TEMPO + b'\x00\xff\x58\x04\x04\x02\x18\x08' + b'\x00\xff\x03\x04Tune' + b'\x83\x00\xff\x51\x03\x0f\x42\x40' + EOT
    write(d, 'type0.mid', smf(0, [NOTES + EOT]))
    write(d, 'type1_tempo_map.mid', smf(1, [conductor, b'\x00\xc0\x05' + NOTES + b'\x00\xe0\x00\x40' + EOT]))
    write(d, 'running_status.mid', smf(0, [b'\x00\x90\x3c\x64\x30\x3e\x64\x30\x3c\x00\x00\xd0\x40\x10\x41' + EOT]))
    write(d, 'sysex.mid', smf(0, [b'\x00\xf0\x05\x7e\x7f\x09\x01\xf7\x00\xf7\x02\x01\x02' + NOTES + EOT]))
    write(d, 'smpte.mid', smf(0, [NOTES + EOT], division=0xE728))
    write(d, 'smpte_29.mid', smf(0, [NOTES + EOT], division=0xE350))
    write(d, 'unknown_chunk_first.mid',
          chunk(b'MThd', struct.pack('>HHH', 0, 1, 96)) + chunk(b'XFIH', b'\x01\x02') + chunk(b'MTrk', NOTES + EOT))
    write(d, 'long_header.mid', chunk(b'MThd', struct.pack('>HHH', 0, 1, 96) + b'\x00\x00') + chunk(b'MTrk', EOT))
    write(d, 'varlen_max_delta.mid', smf(0, [b'\xff\xff\xff\x7f\xff\x2f\x00']))
    # The ways it goes wrong.
    write(d, 'empty.mid', b'')
    write(d, 'magic_only.mid', b'MThd')
    write(d, 'header_length_huge.mid', b'MThd\x7f\xff\xff\xff' + struct.pack('>HHH', 0, 1, 96))
    write(d, 'header_length_short.mid', b'MThd\x00\x00\x00\x02' + struct.pack('>HHH', 0, 1, 96))
    write(d, 'format2.mid', smf(2, [NOTES + EOT]))
    write(d, 'no_tracks.mid', smf(1, []))
    write(d, 'division_zero.mid', smf(0, [NOTES + EOT], division=0))
    write(d, 'smpte_bad_fps.mid', smf(0, [NOTES + EOT], division=0xE928))
    write(d, 'more_tracks_declared.mid', smf(1, [NOTES + EOT], count=3))
    write(d, 'track_past_end.mid', chunk(b'MThd', struct.pack('>HHH', 0, 1, 96)) + b'MTrk\x00\x00\x10\x00' + NOTES)
    write(d, 'no_end_of_track.mid', smf(0, [NOTES]))
    write(d, 'data_without_status.mid', smf(0, [b'\x00\x3c\x64' + EOT]))
    write(d, 'unknown_status.mid', smf(0, [b'\x00\xf4' + EOT]))
    write(d, 'varlen_five_bytes.mid', smf(0, [b'\x80\x80\x80\x80\x00' + EOT]))
    write(d, 'sysex_past_end.mid', smf(0, [b'\x00\xf0\x8f\xff\xff\x7f\x01']))
    write(d, 'meta_past_end.mid', smf(0, [b'\x00\xff\x01\x8f\xff\xff\x7f' + EOT]))
    write(d, 'tempo_short.mid', smf(0, [b'\x00\xff\x51\x02\x07\xa1' + NOTES + EOT]))
    write(d, 'tempo_zero.mid', smf(0, [b'\x00\xff\x51\x03\x00\x00\x00' + NOTES + EOT]))
    write(d, 'tempo_after_end.mid', smf(1, [NOTES + EOT, b'\x7f\xff\x51\x03\x01\x00\x00' + EOT]))
    music = read('data/music/music.mid')
    for cut in (14, 22, 200):
        write(d, 'music_cut_%d.mid' % cut, music[:cut])


# --- levels ----------------------------------------------------------------------------

def level_seeds():
    from_format = open(os.path.join(ROOT, 'src', 'LevelFormat.h')).read()
    const = {k: int(v) for k, v in re.findall(r'constexpr int (kLevel\w+) = (\d+);', from_format)}
    first, last, code = const['kLevelOffsetFirst'], const['kLevelOffsetLast'], const['kLevelOpenCode']
    cols, rows = const['kLevelCols'], const['kLevelRows']
    count = cols * rows

    def encode(walls, restart_each_row=False):
        out = bytearray()
        offset = first
        for i in range(count):
            if restart_each_row and i % cols == 0:
                offset = first
            out.append(0x01 if walls(i) else (code + offset) & 0xFF)
            offset = first if offset == last else offset + 1
        return bytes(out)

    d = out_dir('level')
    border = lambda i: i // cols in (0, rows - 1) or i % cols in (0, cols - 1)
    write(d, 'open.lev', encode(lambda i: False))
    write(d, 'all_walls.lev', encode(lambda i: True))
    write(d, 'border.lev', encode(border))
    write(d, 'offset_restarted_each_row.lev', encode(border, restart_each_row=True))
    write(d, 'trailing_bytes.lev', encode(border) + b'\x01' * 100)
    write(d, 'short.lev', encode(border)[:100])
    write(d, 'one_short.lev', encode(border)[:count - 1])
    write(d, 'empty.lev', b'')
    write(d, 'text_mode_bytes.lev', b'\r\n\x1a' + encode(lambda i: False)[3:])
    write(d, 'high_bytes.lev', bytes([0x80 + (i % 128) for i in range(count)]))


# --- bitmaps ---------------------------------------------------------------------------

def bmp(width, height, bits=24, compression=0, header_size=40, pixels=None, planes=1, magic=b'BM',
        off_bits=None, reserved=b'\0\0\0\0', extra=(0, 0, 0, 0), size_image=0):
    rows = abs(height)
    row_bytes = (width * bits + 31) // 32 * 4 if width > 0 else 0
    if pixels is None:
        pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(rows) for x in range(row_bytes))
    info = struct.pack('<IiiHHIIiiII', header_size, width, height, planes, bits, compression, size_image,
                       extra[0], extra[1], extra[2], extra[3])
    info += b'\0' * max(0, header_size - 40)
    offset = 14 + len(info) if off_bits is None else off_bits
    head = magic + struct.pack('<I', 14 + len(info) + len(pixels)) + reserved + struct.pack('<I', offset)
    return head + info + pixels


def bitmap_seeds():
    d = out_dir('bitmap')
    write(d, 'bottom_up_3x2.bmp', bmp(3, 2))
    write(d, 'top_down_3x2.bmp', bmp(3, -2))
    write(d, 'one_pixel.bmp', bmp(1, 1))
    write(d, 'no_padding_4x3.bmp', bmp(4, 3))
    write(d, 'v5_header.bmp', bmp(5, 4, header_size=124))
    write(d, 'size_image_stated.bmp', bmp(3, 2, size_image=16))
    # Rectangles for StretchDIBits (source in the unused header fields, destination in
    # the reserved bytes): inside, crossing each edge, reversed, huge.
    write(d, 'rect_inside.bmp', bmp(8, 6, extra=(2, 1, 4, 3), reserved=b'\x03\x02\x10\x08'))
    write(d, 'rect_past_right.bmp', bmp(8, 6, extra=(6, 0, 4, 6)))
    write(d, 'rect_negative.bmp', bmp(8, 6, extra=(-1, -1, 3, 3)))
    write(d, 'rect_huge.bmp', bmp(8, 6, extra=(0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff)))
    write(d, 'dest_off_surface.bmp', bmp(8, 6, reserved=b'\xf0\xf0\xff\xff'))
    # The ways it goes wrong.
    full = bmp(6, 4)
    write(d, 'rows_cut.bmp', full[:len(full) - 10])
    write(d, 'header_only.bmp', full[:54])
    write(d, 'info_cut.bmp', full[:30])
    write(d, 'magic_wrong.bmp', bmp(3, 2, magic=b'BA'))
    write(d, 'bits_32.bmp', bmp(3, 2, bits=32))
    write(d, 'bits_8_palette.bmp', bmp(3, 2, bits=8))
    write(d, 'bits_0.bmp', bmp(3, 2, bits=0))
    write(d, 'rle8.bmp', bmp(3, 2, bits=8, compression=1))
    write(d, 'planes_2.bmp', bmp(3, 2, planes=2))
    write(d, 'width_zero.bmp', bmp(0, 2, pixels=b''))
    write(d, 'width_negative.bmp', bmp(-3, 2, pixels=b'\0' * 24))
    write(d, 'height_zero.bmp', bmp(3, 0))
    write(d, 'height_huge_data_small.bmp', bmp(3, -16384, pixels=b'\x40' * 48))
    write(d, 'width_huge_data_small.bmp', bmp(16384, 1, pixels=b'\x40' * 48))
    write(d, 'width_overflowing.bmp', bmp(0x7fffffff, 1, pixels=b'\x40' * 48))
    write(d, 'height_min.bmp', bmp(3, -0x80000000, pixels=b'\x40' * 48))
    write(d, 'offset_past_end.bmp', bmp(3, 2, off_bits=0x10000))
    write(d, 'offset_inside_header.bmp', bmp(3, 2, off_bits=20))
    write(d, 'header_size_os2.bmp', bmp(3, 2, header_size=12))
    write(d, 'header_size_past_end.bmp', bmp(3, 2, header_size=0x7fffffff)[:80])
    write(d, 'size_image_too_small.bmp', bmp(3, 2, size_image=4))


# --- texts -----------------------------------------------------------------------------

def c_literals(source):
    """The byte strings of the C string literals in a source, adjacent ones joined."""
    out = []
    source = re.sub(r'^\s*(#include|//).*$', '', source, flags=re.M)
    for match in re.finditer(r'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*', source):
        data = bytearray()
        for part in re.findall(r'"((?:[^"\\\n]|\\.)*)"', match.group(0)):
            i = 0
            while i < len(part):
                ch = part[i]
                if ch != '\\':
                    data += ch.encode('utf-8')
                    i += 1
                    continue
                nxt = part[i + 1]
                if nxt == 'x':
                    j = i + 2
                    while j < len(part) and part[j] in '0123456789abcdefABCDEF':
                        j += 1
                    data.append(int(part[i + 2:j], 16) & 0xFF)
                    i = j
                    continue
                data += {'n': b'\n', 't': b'\t', 'r': b'\r', '0': b'\0'}.get(nxt, nxt.encode())
                i += 2
        out.append(bytes(data))
    return out


def text_seeds():
    d = out_dir('text')
    sources = [os.path.join(ROOT, 'src', f) for f in sorted(os.listdir(os.path.join(ROOT, 'src'))) if f.endswith('.cpp')]
    sources.append(os.path.join(ROOT, 'src', 'res', 'Tessvan_rc.cpp'))
    texts = set()
    for path in sources:
        for text in c_literals(open(path, encoding='utf-8').read()):
            if text and any(b >= 0x20 for b in text):
                texts.add(text)
    # The panel's counts as "%3d" prints them.
    texts.update(b'%3d' % n for n in (0, 9, 29, 100, 999))
    plain = b'\x00\x00\x02\x02'  # transparent, no extra spacing, at (2, 2)
    for i, text in enumerate(sorted(texts)):
        write(d, 'game_%02d.txt' % i, plain + text)
    # Drawing variants and the ways GBK goes wrong.
    write(d, 'opaque_spaced.txt', b'\x01\x03\x00\x00' + b'GAME OVER')
    write(d, 'negative_spacing.txt', b'\x01\x80\x00\x00' + b'\xd3\xce\xcf\xb7Scores')
    write(d, 'off_surface.txt', b'\x01\x7f\x80\x80' + b'\xd3\xce\xcf\xb7')
    write(d, 'lone_lead_byte.txt', plain + b'Tessvan \xb0')
    write(d, 'bad_trail_byte.txt', plain + b'\xb0\x20\xb0\x7f\xb0\xff')
    write(d, 'single_high_bytes.txt', plain + b'\x80\xff\xa0')
    write(d, 'four_byte_sequence.txt', plain + b'\x81\x30\x81\x30\x84\x31\xa4\x39')
    write(d, 'user_defined_area.txt', plain + b'\xaa\xa1\xfe\xfe\xa1\x40')
    write(d, 'embedded_zero.txt', plain + b'ab\x00\xd3\xce')
    write(d, 'control_bytes.txt', plain + b'\t\n\r\x1b\x7f')
    write(d, 'long.txt', plain + b'\xd3\xce\xcf\xb7' * 150)
    write(d, 'empty.txt', plain)


# --- JPEG ------------------------------------------------------------------------------

def jpeg_seeds():
    d = out_dir('readrgb')

    def pic(name, *args, source='gradient:navy-orange', size='40x24'):
        subprocess.run(['convert', '-size', size, source] + list(args) + [os.path.join(d, name)], check=True)

    pic('baseline.jpg', '-quality', '85')
    pic('progressive.jpg', '-quality', '85', '-interlace', 'Plane')
    pic('grey.jpg', '-colorspace', 'Gray')
    pic('cmyk.jpg', '-colorspace', 'CMYK')
    pic('yuv444.jpg', '-sampling-factor', '1x1', '-quality', '95')
    pic('arithmetic.jpg', '-define', 'jpeg:arithmetic-coding=true')
    pic('restart.jpg', '-define', 'jpeg:restart-interval=1')
    pic('narrow.jpg', source='xc:teal', size='1x9')
    subprocess.run(['convert', '-size', '40x24', 'gradient:navy-orange', 'bmp3:' + os.path.join(d, 'bitmap.jpg')],
                   check=True)
    data = open(os.path.join(d, 'baseline.jpg'), 'rb').read()
    write(d, 'cut.jpg', data[:300])
    # A tiny picture declaring 60000 x 60000 pixels.
    huge = bytearray(data)
    i = 2
    while huge[i + 1] not in (0xC0, 0xC1, 0xC2):
        i += 2 + int.from_bytes(huge[i + 2:i + 4], 'big')
    huge[i + 5:i + 9] = (60000).to_bytes(2, 'big') * 2
    write(d, 'huge.jpg', bytes(huge))


if __name__ == '__main__':
    midi_seeds()
    level_seeds()
    bitmap_seeds()
    text_seeds()
    jpeg_seeds()
