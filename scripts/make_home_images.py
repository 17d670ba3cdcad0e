# Writes the home page's placeholder pictures (plain coloured PNGs) into the folder given:
#   python3 scripts/make_home_images.py res/home
import zlib, struct, sys, os
def png(path, w, h, rgba):
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
out = sys.argv[1]
icons = {'my':(8,148,247,255),'webmanager':(200,200,210,255),'webmanager_hover':(255,255,255,255),'more':(200,200,210,255),'more_hover':(255,255,255,255),
 'meet':(200,200,210,255),'meet_check':(8,148,247,255),'agenda':(200,200,210,255),'agenda_check':(8,148,247,255),'record':(200,200,210,255),'record_check':(8,148,247,255)}
for n,c in icons.items(): png(os.path.join(out, n + '.png'), 24, 24, c)
for i in range(10): png(os.path.join(out, 'profile_%d.png' % i), 40, 40, (20*i, 120, 255-20*i, 255))
