#!/usr/bin/env python3
"""The client's Debian package, in two stages that CTest runs:

  test_package.py build BUILD_DIR OUT_DIR VERSION SOURCE_DIR
      makes tessaly_<VERSION>_amd64.deb and, in OUT_DIR/next, the same program as version 2.5.0 with
      cpack, and checks the first: its files, the system's installation file (a conffile), dependencies
      read by dpkg-shlibdeps and that apt resolves them on an empty machine (simulated), lintian without errors or warnings, the desktop entry
      (desktop-file-validate), the AppStream metainfo (appstreamcli) and the icon sizes.

  test_package.py install OUT_DIR VERSION SOURCE_DIR SERVICE DRIVER
      as root, on a machine without the package: installs it with apt-get, points the system's
      installation file at the local service (SERVICE), starts the program with its desktop entry's
      command under Xvfb as a new user and logs in by QR code (DRIVER, preloaded, clicks the buttons and
      reports the windows); starts it again with the 2.5.0 package offered and follows the update to the
      installer's command line, then upgrades with the fetched file as the real installer does; removes the package (every file goes, the conffile only with the purge)
      and checks that the user's data folder stays. Skipped (77) when not root or already installed.
"""
import configparser
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import hashlib

SKIP = 77
NEXT_VERSION = "2.5.0"
SYSTEM_INSTALLATION = "/etc/tessaly/installation.ini"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PROGRAM_FILES = ("Tessaly", "TessalyCaptcha", "crashpad_handler", "libtessaly_core.so", "libtessaly_kit.so", "libtessaly_app.so",
                 "libtessaly_webview.so", "libtessaly_puzzle.so", "libFendral.so", "libMeetSdkAgent.so",
                 "libImSDKStandIn.so", "meeting/phone.svg")
WAIT = 120  # seconds for one step of the program on a busy machine


def run(args, check=True, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if check and result.returncode != 0:
        raise SystemExit("FAIL: %s exited with %d:\n%s" % (" ".join(args), result.returncode, result.stdout))
    return result


def fail(message):
    raise SystemExit("FAIL: " + message)


def package_name(version):
    return "tessaly_%s_amd64.deb" % version


def contents(deb):
    """Paths of the package's files (not folders), without the leading "."."""
    listing = run(["dpkg-deb", "-c", deb]).stdout
    paths = []
    for line in listing.splitlines():
        fields = line.split(None, 5)
        if len(fields) == 6 and not fields[0].startswith("d"):
            paths.append(fields[5].split(" -> ")[0].lstrip("."))
    return paths


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def ini_keys(text):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read_string(text)
    return parser, {(s, k) for s in parser.sections() for k in parser[s]}


# ----------------------------------------------------------------------------------------------- build

def build(build_dir, out_dir, version, source_dir):
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    config = os.path.join(build_dir, "CPackConfig.cmake")
    run(["cpack", "-G", "DEB", "--config", config, "-B", out_dir], cwd=build_dir)
    run(["cpack", "-G", "DEB", "--config", config, "-B", os.path.join(out_dir, "next"),
         "-D", "CPACK_PACKAGE_VERSION=" + NEXT_VERSION], cwd=build_dir)
    deb = os.path.join(out_dir, package_name(version))
    if not os.path.isfile(deb):
        fail("cpack made no %s: %s" % (package_name(version), os.listdir(out_dir)))
    if not os.path.isfile(os.path.join(out_dir, "next", package_name(NEXT_VERSION))):
        fail("cpack made no %s" % package_name(NEXT_VERSION))

    fields = {f: run(["dpkg-deb", "-f", deb, f]).stdout.strip() for f in ("Package", "Version", "Architecture", "Depends")}
    if (fields["Package"], fields["Version"], fields["Architecture"]) != ("tessaly", version, "amd64"):
        fail("control fields %s" % fields)
    # Read from the program's files: the C library and Qt with the versions their symbols need.
    for library in ("libc6 (>=", "libqt5core5a (>=", "libqt5widgets5 (>=", "libqt5webenginewidgets5 (>=", "libcurl4 (>="):
        if library not in fields["Depends"]:
            fail("Depends lacks %s: %s" % (library, fields["Depends"]))

    # What apt makes of the dependencies on a machine with nothing installed: a status file of its own, the
    # archive's package lists of this machine (present once scripts/setup has run apt-get update).
    with tempfile.NamedTemporaryFile() as empty_status:
        simulated = run(["apt-get", "-s", "-q", "--no-install-recommends", "-o", "Dir::State::status=" + empty_status.name,
                         "install", os.path.abspath(deb)], check=False)
    if "Inst tessaly " not in simulated.stdout:
        policy = run(["apt-cache", "policy", "libc6"]).stdout
        if "Candidate:" not in policy or "Candidate: (none)" in policy:
            print("apt has no package lists (apt-get update): the installation on an empty machine is not simulated")
        else:
            fail("apt cannot install the package on an empty machine:\n" + simulated.stdout[-3000:])

    files = set(contents(deb))
    wanted = {"/usr/lib/tessaly/" + f for f in PROGRAM_FILES}
    wanted |= {"/usr/share/icons/hicolor/%dx%d/apps/tessaly.png" % (n, n) for n in ICON_SIZES}
    wanted |= {"/usr/share/applications/Tessaly.desktop", "/usr/share/metainfo/com.norvane.Tessaly.metainfo.xml",
               SYSTEM_INSTALLATION, "/usr/share/doc/tessaly/copyright", "/usr/share/doc/tessaly/changelog.gz"}
    if wanted - files:
        fail("the package lacks %s" % sorted(wanted - files))
    if "/usr/lib/tessaly/installation.ini" in files:
        fail("the package carries the development installation file beside the program")
    with tempfile.TemporaryDirectory() as scratch:
        run(["dpkg-deb", "-e", deb, os.path.join(scratch, "DEBIAN")])
        with open(os.path.join(scratch, "DEBIAN", "conffiles")) as f:
            if f.read().split() != [SYSTEM_INSTALLATION]:
                fail("conffiles should list %s alone" % SYSTEM_INSTALLATION)
        root = os.path.join(scratch, "root")
        run(["dpkg-deb", "-x", deb, root])
        # The system's file holds every setting of the repository's, with the service's address replaced.
        with open(os.path.join(root, SYSTEM_INSTALLATION.lstrip("/"))) as f:
            packaged, packaged_keys = ini_keys(f.read())
        with open(os.path.join(source_dir, "installation.ini")) as f:
            _, repository_keys = ini_keys(f.read())
        if repository_keys - packaged_keys:
            fail("the system's installation file lacks %s" % sorted(repository_keys - packaged_keys))
        for key in ("base_url", "web_origin", "ai_host"):
            if "127.0.0.1" in packaged["service"][key]:
                fail("the system's installation file names the development service: %s" % packaged["service"][key])
        for n in ICON_SIZES:
            size = png_size(os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/tessaly.png" % (n, n)))
            if size != (n, n):
                fail("the %dx%d icon is %dx%d" % (n, n, size[0], size[1]))
        desktop = os.path.join(root, "usr/share/applications/Tessaly.desktop")
        checked = run(["desktop-file-validate", desktop], check=False)
        if checked.returncode != 0 or checked.stdout.strip():
            fail("desktop-file-validate: %s" % checked.stdout)
        with open(desktop) as f:
            entry = f.read()
        for line in ("Exec=/usr/lib/tessaly/Tessaly %u", "Icon=tessaly", "MimeType=x-scheme-handler/qvm;"):
            if line + "\n" not in entry:
                fail("the desktop entry lacks %r" % line)
        if shutil.which("appstreamcli"):
            run(["appstreamcli", "validate", "--no-net", os.path.join(root, "usr/share/metainfo/com.norvane.Tessaly.metainfo.xml")])
        else:
            print("appstreamcli is not installed: the metainfo is not validated")

    if not shutil.which("lintian"):
        fail("lintian is not installed (scripts/setup installs it)")
    found = run(["lintian", "--display-info", deb], check=False).stdout
    print(found)
    bad = [line for line in found.splitlines() if line.startswith(("E:", "W:"))]
    if bad:
        fail("lintian reports errors or warnings:\n" + "\n".join(bad))
    print("packages built and checked: %s, %s" % (package_name(version), package_name(NEXT_VERSION)))


# --------------------------------------------------------------------------------------------- install

class Service:
    """The local service on a free port, with an installation file that trusts it and names `installer`."""

    def __init__(self, program, folder, source_dir, installer, seed=None, files=None):
        self.installation = os.path.join(folder, "installation.ini")
        args = [program, "--port", "0", "--state-dir", os.path.join(folder, "state"),
                "--installation-base", os.path.join(source_dir, "installation.ini"),
                "--installation-out", self.installation, "--installer", installer, "--quiet"]
        if seed:
            args += ["--seed", seed]
        if files:
            args += ["--files", files]
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.lines = []
        deadline = time.time() + WAIT
        while time.time() < deadline:
            line = self.process.stdout.readline()
            if not line:
                fail("the local service ended: %s" % "".join(self.lines))
            self.lines.append(line)
            if line.startswith("rsa_public_key:"):
                # Its console lines are read on, so that the service never waits for a full pipe.
                threading.Thread(target=self._read, daemon=True).start()
                return
        fail("the local service did not start")

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line)

    def wait_for(self, text, seconds=WAIT):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if any(text in line for line in self.lines):
                return
            time.sleep(0.2)
        fail("the local service never said %r: %s" % (text, "".join(self.lines)))

    def type(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Client:
    """The installed program, started with its desktop entry's command under Xvfb as a user of its own."""

    def __init__(self, home, driver, watch, clicks):
        self.home = home
        self.log = os.path.join(home, "drive-%d.log" % time.monotonic_ns())
        with open("/usr/share/applications/Tessaly.desktop") as f:
            exec_line = re.search(r"^Exec=(.*)$", f.read(), re.M).group(1)
        command = [word for word in shlex.split(exec_line) if not re.fullmatch(r"%[fFuUik]", word)]
        env = {k: v for k, v in os.environ.items() if not k.startswith(("TESSALY_", "XDG_", "QT_"))}
        for sub in ("data", "config", "cache", "runtime"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "runtime"), 0o700)
        env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                   QT_QPA_PLATFORM="xcb", QT_FONT_DPI="96", QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu",
                   LD_PRELOAD=driver, TESSALY_DRIVE_LOG=self.log, TESSALY_DRIVE_WATCH=",".join(watch),
                   TESSALY_DRIVE_CLICK=",".join(clicks))
        self.output = open(os.path.join(home, "client-%d.out" % time.monotonic_ns()), "w+")
        self.process = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"] + command, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT, start_new_session=True)

    def seen(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, line, seconds=WAIT):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if line in self.seen():
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        fail("the client never reported %r; it reported %s; its output:\n%s" % (line, self.seen(), self.text()))

    def text(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read()

    def pid(self):
        for line in self.seen():
            if line.startswith("pid "):
                return int(line.split()[1])
        return None

    def end(self, seconds=WAIT):
        """Waits for the program to end by itself, else ends it (SIGTERM, as a session's end does)."""
        try:
            self.process.wait(seconds)
            return
        except subprocess.TimeoutExpired:
            pass
        pid = self.pid()
        if pid:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def installed_version():
    result = run(["dpkg-query", "-W", "-f=${Status} ${Version}", "tessaly"], check=False)
    words = result.stdout.split()
    return words[3] if result.returncode == 0 and len(words) == 4 and words[2] == "installed" else None


def apt(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    return run(["apt-get", "-y", "-q", *args], env=env)


def qvm_handlers():
    try:
        with open("/usr/share/applications/mimeinfo.cache") as f:
            return [line for line in f.read().splitlines() if line.startswith("x-scheme-handler/qvm=")]
    except FileNotFoundError:
        return []


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def install(out_dir, version, source_dir, service_program, driver):
    if os.geteuid() != 0:
        print("SKIP: installing the package needs root (apt-get into this machine's root)")
        return SKIP
    known = run(["dpkg-query", "-W", "-f=${Status}", "tessaly"], check=False)
    if known.returncode == 0 and "not-installed" not in known.stdout:
        print("SKIP: this machine has the tessaly package (%s); the test leaves it alone" % known.stdout.strip())
        return SKIP
    deb = os.path.abspath(os.path.join(out_dir, package_name(version)))
    next_deb = os.path.abspath(os.path.join(out_dir, "next", package_name(NEXT_VERSION)))
    scratch = tempfile.mkdtemp(prefix="tessaly-package-")
    services = []
    try:
        apt("install", deb)
        if installed_version() != version:
            fail("apt-get installed no tessaly %s" % version)
        listed = [p for p in run(["dpkg-query", "-L", "tessaly"]).stdout.splitlines() if os.path.isfile(p)]
        checked = run(["desktop-file-validate", "/usr/share/applications/Tessaly.desktop"], check=False)
        if checked.returncode != 0 or checked.stdout.strip():
            fail("desktop-file-validate: %s" % checked.stdout)
        if not any("Tessaly.desktop" in line for line in qvm_handlers()):
            fail("the desktop database names no handler of qvm:// links after the installation")

        # The deployment's step: the system's installation file names the service.
        service = Service(service_program, os.path.join(scratch, "service"), source_dir,
                          os.path.join(source_dir, "scripts", "installer-standin") + " {package}")
        services.append(service)
        shutil.copyfile(service.installation, SYSTEM_INSTALLATION)

        # A new user logs in by QR code; the service plays the phone.
        user = os.path.join(scratch, "user")
        client = Client(user, driver, ["LogOnBaseWidget", "LoginQRCode", "Tessaly"], ["btn_qrcode", "btn_ok?"])
        client.wait_for("shown LogOnBaseWidget")
        client.wait_for("shown LoginQRCode")
        service.wait_for("QR login code issued")
        service.type("qr-scan last")
        service.type("qr-confirm last 13900000002")
        client.wait_for("shown Tessaly")
        client.wait_for("hidden LogOnBaseWidget")
        client.end(0)
        data = os.path.join(user, "data", "Norvane", "Tessaly")
        if not os.path.isfile(os.path.join(data, "Tessaly.ini")):
            fail("the client kept no settings file in %s" % data)
        service.stop()

        # The update: the service offers the 2.5.0 package, the client fetches it and hands it over.
        files = os.path.join(scratch, "files")
        os.makedirs(files)
        shutil.copyfile(next_deb, os.path.join(files, package_name(NEXT_VERSION)))
        seed = os.path.join(scratch, "seed.json")
        with open(seed, "w") as f:
            f.write('{"update": {"version": "%s", "versionDescription": "Next version", "appCode": 1, '
                    '"url": "/files/%s", "md5": "%s"}}' % (NEXT_VERSION, package_name(NEXT_VERSION), md5(next_deb)))
        service = Service(service_program, os.path.join(scratch, "service2"), source_dir,
                          os.path.join(source_dir, "scripts", "installer-standin") + " {package}", seed, files)
        services.append(service)
        shutil.copyfile(service.installation, SYSTEM_INSTALLATION)
        updater = os.path.join(scratch, "updater")
        client = Client(updater, driver, ["CheckUpdates", "DownloadNewVersion"], ["pushButton_update", "install"])
        client.wait_for("shown CheckUpdates")
        client.wait_for("clicked install")
        client.end()
        fetched = os.path.join(updater, "data", "Norvane", "Tessaly", "package", package_name(NEXT_VERSION))
        expected = "installer stand-in: would install %s (md5 %s)" % (fetched, md5(next_deb))
        if expected not in client.text():
            fail("the installer was not handed the package: wanted %r in:\n%s" % (expected, client.text()))
        print(expected)
        service.stop()

        # What a real installation's installer then does with that file (pkexec aside): the upgrade keeps
        # the deployment's edited installation file.
        with open(SYSTEM_INSTALLATION) as f:
            deployed = f.read()
        apt("install", "--no-remove", fetched)
        if installed_version() != NEXT_VERSION:
            fail("the fetched package did not upgrade the client to %s" % NEXT_VERSION)
        with open(SYSTEM_INSTALLATION) as f:
            if f.read() != deployed:
                fail("the upgrade replaced the deployment's installation file")
        listed = [p for p in run(["dpkg-query", "-L", "tessaly"]).stdout.splitlines() if os.path.isfile(p)]

        # Removal: every file goes but the deployment's conffile, which the purge takes; users' data stays.
        apt("remove", "tessaly")
        left = [p for p in listed if os.path.lexists(p) and p != SYSTEM_INSTALLATION]
        if left:
            fail("removing the package left %s" % left)
        if not os.path.isfile(SYSTEM_INSTALLATION):
            fail("removing the package (not purging) took the deployment's installation file")
        if qvm_handlers() and any("Tessaly.desktop" in line for line in qvm_handlers()):
            fail("the desktop database still names the removed handler of qvm:// links")
        apt("purge", "tessaly")
        if os.path.lexists(SYSTEM_INSTALLATION) or os.path.lexists("/usr/lib/tessaly") or os.path.lexists("/etc/tessaly"):
            fail("purging the package left its files or folders")
        if not os.path.isfile(os.path.join(data, "Tessaly.ini")):
            fail("removing the package took the user's data folder")
        print("installed, logged in, updated through the installer and removed: tessaly %s, %s" % (version, NEXT_VERSION))
        return 0
    finally:
        for service in services:
            service.stop()
        if run(["dpkg-query", "-W", "-f=${Status}", "tessaly"], check=False).returncode == 0:
            apt_env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
            subprocess.run(["apt-get", "-y", "-q", "purge", "tessaly"], env=apt_env)
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "build":
        build(*sys.argv[2:])
        return 0
    if len(sys.argv) == 7 and sys.argv[1] == "install":
        return install(*sys.argv[2:])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
