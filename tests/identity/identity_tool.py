"""Independent reading of the machine identity pieces, for the tests.

  identity_tool.py sha3 HEX          SHA3-256 of the bytes, upper-case hex
  identity_tool.py disks             serials of lsblk's whole disks, run together without blanks
  identity_tool.py macs              MAC texts of the connected physical adapters, by interface index
  identity_tool.py cpu               EAX of CPUID leaf 1 rebuilt from /proc/cpuinfo, and a few EDX flags
"""
import hashlib
import json
import os
import subprocess
import sys

VM_PREFIXES = {"00-05-69", "00-0C-29", "00-50-56", "00-1C-14", "00-1C-42", "00-03-FF", "00-0F-4B", "00-16-3E",
               "08-00-27"}


def disks():
    out = subprocess.run(["lsblk", "-J", "-d", "-o", "NAME,TYPE,SERIAL"], capture_output=True, check=True).stdout
    serials = "".join(d.get("serial") or "" for d in json.loads(out)["blockdevices"] if d.get("type") == "disk")
    return serials.replace(" ", "").replace("\n", "").replace("\r", "")


def macs():
    entries = []
    for name in os.listdir("/sys/class/net"):
        base = os.path.join("/sys/class/net", name)
        with open(os.path.join(base, "ifindex")) as f:
            index = int(f.read())
        with open(os.path.join(base, "address")) as f:
            raw = f.read().strip()
        mac = "-".join((raw.split(":") + ["00"] * 6)[:6]).upper() if raw else "00-00-00-00-00-00"
        try:
            with open(os.path.join(base, "operstate")) as f:
                up = f.read().strip() == "up"
        except OSError:
            up = False
        virtual = "virtual" in os.path.realpath(base).lower() or mac[:8] in VM_PREFIXES
        entries.append((index, mac, up and not virtual))
    return "".join(mac for _, mac, use in sorted(entries) if use)


def cpu():
    info = {}
    with open("/proc/cpuinfo") as f:
        for line in f:
            if ":" in line:
                key, value = line.split(":", 1)
                info.setdefault(key.strip(), value.strip())
    family, model, stepping = int(info["cpu family"]), int(info["model"]), int(info["stepping"])
    base_family = min(family, 15)
    ext_family = family - 15 if family >= 15 else 0
    eax = stepping | (model & 0xF) << 4 | base_family << 8 | ext_family << 20
    if base_family in (6, 15):
        eax |= (model >> 4) << 16
    flags = set(info.get("flags", "").split())
    bits = {"fpu": 0, "tsc": 4, "cx8": 8, "cmov": 15, "mmx": 23, "sse": 25, "sse2": 26}
    return json.dumps({"eax": "%08X" % eax, "edx_bits": {str(b): (n in flags) for n, b in bits.items()}})


command = sys.argv[1]
if command == "sha3":
    print(hashlib.sha3_256(bytes.fromhex(sys.argv[2])).hexdigest().upper())
elif command == "disks":
    print(disks())
elif command == "macs":
    print(macs())
elif command == "cpu":
    print(cpu())
else:
    sys.exit(2)
