#!/usr/bin/env python3
"""The layer check itself, on small source trees: what it lets pass and what it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')

# Every tree has these files; a case adds one includer and, maybe, allow-list lines.
BASE_FILES = {
    'DataCenter.h': '',
    'ConfigFile.h': '',
    'Main/MainWindow.h': '',
    'Meet/MeetingBean.h': '',
    'Tools/util/Utils.h': '',
    'platform/bridge/EngineSignals.h': '',
    'QsLog/Logger.h': '',
}

CASES = [
    # name, file, its text, allow-list lines, expected exit code, expected text in the output
    ('down to the core and a neighbour', 'Tools/util/Utils.cpp',
     '#include "ConfigFile.h"\n#include "QsLog/Logger.h"\n#include "platform/bridge/EngineSignals.h"\n#include <QString>\n',
     [], 0, 'nothing else points up'),
    ('a page header from Tools', 'Tools/util/Downloader.cpp', '#include "Main/MainWindow.h"\n', [], 1,
     'Tools/util/Downloader.cpp:1: includes "Main/MainWindow.h"'),
    ('the session object from platform', 'platform/bridge/notifyProc.cpp', '\n#include "DataCenter.h"\n', [], 1,
     'platform/bridge/notifyProc.cpp:2: includes "DataCenter.h"'),
    ('a page header by a relative path', 'Tools/util/Invite.cpp', '#include "../../Meet/MeetingBean.h"\n', [], 1,
     'includes "../../Meet/MeetingBean.h"'),
    ('spaces in the directive', 'QsLog/Writer.cpp', '  #  include   "Meet/MeetingBean.h"\n', [], 1,
     'QsLog/Writer.cpp:1: includes "Meet/MeetingBean.h"'),
    ('the stand-ins are libraries of their own', 'platform/sdk/meeting/Agent.cpp', '#include "DataCenter.h"\n', [], 0,
     'nothing else points up'),
    ('a page including a page', 'Meet/Meet.cpp', '#include "Main/MainWindow.h"\n#include "DataCenter.h"\n', [], 0,
     'nothing else points up'),
    ('the logger including Tools', 'QsLog/Logger.cpp', '#include "Tools/util/Utils.h"\n', [], 1,
     'QsLog/Logger.cpp:1: includes "Tools/util/Utils.h"'),
    ('a core file including the bridge', 'ConfigFile.cpp', '#include "platform/bridge/EngineSignals.h"\n', [], 1,
     'ConfigFile.cpp:1: includes "platform/bridge/EngineSignals.h"'),
    ('the session object may include anything', 'DataCenter.cpp', '#include "Main/MainWindow.h"\n', [], 0,
     'nothing else points up'),
    ('a listed include with its reason', 'Tools/util/Invite.cpp', '#include "Meet/MeetingBean.h"\n',
     ['# comment', '', 'Tools/util/Invite.cpp Meet/MeetingBean.h share links come from the meeting record'], 0,
     '1 listed include(s) remain'),
    ('a listed include without a reason', 'Tools/util/Invite.cpp', '#include "Meet/MeetingBean.h"\n',
     ['Tools/util/Invite.cpp Meet/MeetingBean.h'], 1, 'gives no reason'),
    ('a line that names no include any more', 'Tools/util/Invite.cpp', '#include "Tools/util/Utils.h"\n',
     ['Tools/util/Invite.cpp Meet/MeetingBean.h share links come from the meeting record'], 1,
     'no longer includes "Meet/MeetingBean.h"; drop the line'),
    ('a line listed twice', 'Tools/util/Invite.cpp', '#include "Meet/MeetingBean.h"\n',
     ['Tools/util/Invite.cpp Meet/MeetingBean.h one', 'Tools/util/Invite.cpp Meet/MeetingBean.h two'], 1,
     'is listed twice'),
]


def run_check(files, allow_lines):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as out:
                out.write(text)
        allow = os.path.join(root, 'allow.txt')
        with open(allow, 'w', encoding='utf-8') as out:
            out.write('\n'.join(allow_lines) + '\n')
        done = subprocess.run([sys.executable, CHECK, root, allow], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        for name, file, text, allow_lines, code, expected in CASES:
            with self.subTest(name):
                files = dict(BASE_FILES)
                files[file] = text
                rc, output = run_check(files, allow_lines)
                self.assertEqual(rc, code, output)
                self.assertIn(expected, output)


if __name__ == '__main__':
    unittest.main()
