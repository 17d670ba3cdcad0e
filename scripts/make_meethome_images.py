# Writes the meeting page's placeholder pictures (plain coloured PNGs, two-frame GIFs for the AI entry)
# into the folder given:   python3 scripts/make_meethome_images.py res/meethome
import zlib, struct, sys, os
def png(path, w, h, rgba):
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
def gif(path, w, h, colours):
    # One colour per frame; 2-bit LZW with a clear code before every pixel keeps the codes 3 bits wide.
    pal = b''.join(bytes(c[:3]) for c in colours) + b'\x00\x00\x00' * (4 - len(colours))
    out = b'GIF89a' + struct.pack('<HHBBB', w, h, 0xF1, 0, 0) + pal
    out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    for i in range(len(colours)):
        bits, n = 0, 0
        data = bytearray()
        for code in [4, i] * (w * h) + [5]:
            bits |= code << n; n += 3
            while n >= 8: data.append(bits & 0xFF); bits >>= 8; n -= 8
        if n: data.append(bits)
        blocks = b''.join(bytes([len(data[j:j + 255])]) + bytes(data[j:j + 255]) for j in range(0, len(data), 255))
        out += b'\x21\xF9\x04\x00\x14\x00\x00\x00' + b'\x2C' + struct.pack('<HHHHB', 0, 0, w, h, 0) + b'\x02' + blocks + b'\x00'
    open(path, 'wb').write(out + b'\x3B')
out = sys.argv[1]
grey, blue, dark, light = (200, 200, 210, 255), (8, 148, 247, 255), (30, 90, 188, 255), (211, 211, 211, 255)
for name in ('joinmeet', 'fastmeet', 'book', 'contact'):
    png(os.path.join(out, name + '.png'), 84, 84, blue)
    png(os.path.join(out, name + '_hover.png'), 84, 84, (60, 170, 250, 255))
    png(os.path.join(out, name + '_check.png'), 84, 84, dark)
for name in ('joinmeet_disable', 'fastmeet_disable', 'contact_dis'):
    png(os.path.join(out, name + '.png'), 84, 84, light)
png(os.path.join(out, 'plan_out.png'), 20, 20, grey)
png(os.path.join(out, 'plan_in.png'), 20, 20, blue)
png(os.path.join(out, 'plan_pressed.png'), 20, 20, dark)
png(os.path.join(out, 'hint.png'), 16, 16, blue)
png(os.path.join(out, 'netError.png'), 20, 20, (255, 40, 40, 255))
png(os.path.join(out, 'info_blue.png'), 16, 16, blue)
png(os.path.join(out, 'closeAnnounce.png'), 16, 16, grey)
png(os.path.join(out, 'background.png'), 64, 48, (244, 248, 255, 255))
png(os.path.join(out, 'tooltip.png'), 250, 52, (255, 255, 255, 255))
gif(os.path.join(out, 'ai.gif'), 80, 65, [blue, dark])
gif(os.path.join(out, 'ai_en.gif'), 80, 65, [dark, blue])
