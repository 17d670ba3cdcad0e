# Writes the invite panel's placeholder pictures (plain coloured PNGs) into the folder given:
#   python3 scripts/make_invitepanel_images.py res/invitepanel
import zlib, struct, sys, os
def png(path, w, h, rgba):
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
out = sys.argv[1]
png(os.path.join(out, '2code.png'), 112, 112, (242, 244, 248, 255))
png(os.path.join(out, 'download.png'), 16, 16, (142, 152, 180, 255))
png(os.path.join(out, 'close_hover.png'), 16, 16, (8, 148, 247, 255))
