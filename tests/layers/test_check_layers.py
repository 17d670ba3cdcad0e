#!/usr/bin/env python3
"""The layer check itself, on small source trees: what it lets pass and what it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'check_layers.py')
CIRCLES = os.path.join(HERE, 'include_circles.py')

# Every tree has these files; a case adds or replaces some and, maybe, gives allow-list lines.
BASE_FILES = {
    'DataCenter.h': 'class DataCenter {\npublic:\n    static DataCenter *instance();\n};\n',
    'ConfigFile.h': 'class ConfigFile {};\n',
    'InstallationLookup.h': 'inline const char *installationFile() { return "installation.ini"; }\n',
    'Main/MainWindow.h': 'class MainWindow : public QWidget {\n    Q_OBJECT\npublic:\n    void hideFloating();\n};\n',
    'Main/MainWindow.cpp': '#include "Main/MainWindow.h"\nvoid hideFloatingWidgets(MainWindow *window) { window->hideFloating(); }\n',
    'Meet/MeetingBean.h': 'struct MeetingBean { int number = 0; };\n',
    'Book/DirBottons.h': 'class DirBottons : public QWidget {};\n',
    'Logon/LoginInfoBean.h': 'class LoginInfoBean {};\n',
    'Video/JoinMeetingDlgHandler.h': 'class JoinMeetingDlgHandler {};\n',
    'Model/ParticipantRecord.h': 'struct ParticipantRecord {};\n',
    'Services/StartJoin.h': 'class StartJoin {};\n',
    'Tools/util/Utils.h': 'namespace Utils { int scale(int); }\n',
    'Tools/widgets/CheckBox.h': 'class CheckBox : public QWidget {};\n',
    'platform/bridge/EngineSignals.h': 'class EngineSignals : public QObject {};\n',
    'platform/sdk/meeting/MeetSdkAgent.h': 'class MeetSdkAgent {};\n',
    'platform/sdk/meeting/MeetSdkAgentControl.h': '#include "MeetSdkAgent.h"\nclass MeetSdkAgentControl {};\n',
    'crashhook/Fendral.h': 'extern "C" int fnFendral(const char *folder);\n',
    'crashhook/UniqueFd.h': 'class UniqueFd {};\n',
    'devservice/LocalService.h': 'class LocalService {};\n',
    'QsLog/Logger.h': 'class Logger {};\n',
    'tests/support/Find.h': 'template <class T> T *find(QObject *root, const char *name);\n',
}


def form(header, widget='DirBottons'):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n <class>Picker</class>\n'
            f' <customwidgets>\n  <customwidget>\n   <class>{widget}</class>\n   <extends>QWidget</extends>\n'
            f'   <header>{header}</header>\n  </customwidget>\n </customwidgets>\n</ui>\n')


CLEAN = 'nothing else points up'
CASES = [
    # name, files added to the tree, allow-list lines, expected exit code, expected texts in the output
    ('each kind of use pointing down', {
        'Tools/util/Utils.cpp': '#include "ConfigFile.h"\n#include "QsLog/Logger.h"\n#include <QString>\n',
        'Tools/widgets/Box.h': 'class CheckBox;\nclass Box { CheckBox *m_check = nullptr; };\n',
        'Meet/MeetPlan.ui': form('Tools/widgets/CheckBox.h', 'CheckBox'),
        'Book/Picker.ui': form('Book/DirBottons.h'),
        'Main/Shell.cpp': '#include "DataCenter.h"\n#include "Book/DirBottons.h"\n#include "Services/StartJoin.h"\n'
                          '#include "MeetSdkAgent.h"\n',
        'main.cpp': '#include "Fendral.h"\n#include "Main/MainWindow.h"\n',
        'Services/StartJoin.cpp': '#include "Model/ParticipantRecord.h"\n#include "platform/bridge/EngineSignals.h"\n',
        'DialupProbe/Probe.cpp': '#include "platform/sdk/meeting/MeetSdkAgent.h"\n',
        'platform/sdk/im/ImServiceClient.cpp': '#include "InstallationLookup.h"\n#include "../meeting/MeetSdkAgent.h"\n',
        'crashhook/handler/CrashHandler.cpp': '#include "UniqueFd.h"\n',
        'Tools/widgets/Form.h': 'namespace Ui {\nclass MainWindow;\n}\nclass Form { Ui::MainWindow *ui; };\n',
        'Tools/util/Local.cpp': 'namespace {\nclass MainWindow { int x; };\n}\n',
        'tests/main/tst_shell.cpp': '#include "Main/MainWindow.h"\n#include "devservice/LocalService.h"\n',
    }, [], 0, [CLEAN]),
    # The five uses the include lines alone let through.
    ('a form in Tools naming a page widget', {'Tools/widgets/Picker.ui': form('Book/DirBottons.h')}, [], 1,
     ['Tools/widgets/Picker.ui:8: names the custom-widget header "Book/DirBottons.h" (pages)']),
    ('a forward declaration and a call from Tools into a page', {
        'Tools/util/Hider.cpp': '#include "Tools/util/Utils.h"\n\nclass MainWindow;\n'
                                'void hideFloatingWidgets(MainWindow *window);\n'
                                'void hideAll(MainWindow *w) { hideFloatingWidgets(w); }\n',
    }, [], 1, ['Tools/util/Hider.cpp:3: declares class MainWindow of Main/MainWindow.h (pages) ahead and uses it '
               'at line 4']),
    ('a page include in the crash hook', {'crashhook/Fendral.cpp': '#include "Fendral.h"\n#include "Main/MainWindow.h"\n'},
     [], 1, ['crashhook/Fendral.cpp:2: includes "Main/MainWindow.h" (pages), which is above or outside its layer '
             '(crashhook)']),
    ('a page include in the local service', {'devservice/LocalService.cpp': '#include "Logon/LoginInfoBean.h"\n'},
     [], 1, ['devservice/LocalService.cpp:1: includes "Logon/LoginInfoBean.h" (pages)']),
    ('a page include in a stand-in', {
        'platform/sdk/meeting/MeetSdkAgent.cpp': '#include "MeetSdkAgent.h"\n#include "Video/JoinMeetingDlgHandler.h"\n',
    }, [], 1, ['platform/sdk/meeting/MeetSdkAgent.cpp:2: includes "Video/JoinMeetingDlgHandler.h" (pages)']),
    # Includes.
    ('a page header from Tools', {'Tools/util/Downloader.cpp': '#include "Main/MainWindow.h"\n'}, [], 1,
     ['Tools/util/Downloader.cpp:1: includes "Main/MainWindow.h"']),
    ('the session object from platform/os', {'platform/os/Browser.cpp': '\n#include "DataCenter.h"\n'}, [], 1,
     ['platform/os/Browser.cpp:2: includes "DataCenter.h" (session and services)']),
    ('a page header by a relative path', {'Tools/util/Invite.cpp': '#include "../../Meet/MeetingBean.h"\n'}, [], 1,
     ['includes "../../Meet/MeetingBean.h"']),
    ('spaces in the directive', {'QsLog/Writer.cpp': '  #  include   "Meet/MeetingBean.h"\n'}, [], 1,
     ['QsLog/Writer.cpp:1: includes "Meet/MeetingBean.h"']),
    ('the stand-ins are libraries of their own', {'platform/sdk/meeting/Agent.cpp': '#include "DataCenter.h"\n'}, [], 1,
     ['platform/sdk/meeting/Agent.cpp:1: includes "DataCenter.h"']),
    ('a stand-in using the client beyond the installation lookup', {
        'platform/sdk/im/ImServiceClient.cpp': '#include "InstallationLookup.h"\n#include "ConfigFile.h"\n',
    }, [], 1, ['platform/sdk/im/ImServiceClient.cpp:2: includes "ConfigFile.h" (core)']),
    ('the client including a stand-in\'s control header', {
        'platform/bridge/EngineInvoker.cpp': '#include "MeetSdkAgentControl.h"\n',
    }, [], 1, ['platform/bridge/EngineInvoker.cpp:1: includes "MeetSdkAgentControl.h" (platform/sdk)']),
    ('the crash hook below the program', {'Main/Shell.cpp': '#include "Fendral.h"\n'}, [], 1,
     ['Main/Shell.cpp:1: includes "Fendral.h" (crashhook)']),
    ('a shipped file including test support', {'Main/Shell.cpp': '#include "tests/support/Find.h"\n'}, [], 1,
     ['Main/Shell.cpp:1: includes "tests/support/Find.h" (tests)']),
    ('the logger including Tools', {'QsLog/Logger.cpp': '#include "Tools/util/Utils.h"\n'}, [], 1,
     ['QsLog/Logger.cpp:1: includes "Tools/util/Utils.h"']),
    ('a core file including the bridge', {'ConfigFile.cpp': '#include "platform/bridge/EngineSignals.h"\n'}, [], 1,
     ['ConfigFile.cpp:1: includes "platform/bridge/EngineSignals.h"']),
    ('the model below the services and the kit below the model', {
        'Model/ParticipantRecord.cpp': '#include "Services/StartJoin.h"\n',
        'Tools/list/Rows.cpp': '#include "Model/ParticipantRecord.h"\n',
    }, [], 1, ['Model/ParticipantRecord.cpp:1: includes "Services/StartJoin.h" (session and services)',
               'Tools/list/Rows.cpp:1: includes "Model/ParticipantRecord.h" (model)']),
    ('the session object including a page', {'DataCenter.cpp': '#include "Main/MainWindow.h"\n'}, [], 1,
     ['DataCenter.cpp:1: includes "Main/MainWindow.h" (pages)']),
    # Classes named without their header.
    ('a header pointing at a page class, kept by a line', {
        'Tools/list/UserList.h': 'class MainWindow;\nclass UserList {\n    MainWindow *m_window = nullptr;\n'
                                 '    void show(const MainWindow &window);\n};\n',
    }, ['Tools/list/UserList.h class:MainWindow the list hands rows to the shell'], 0, ['1 listed use(s) remain']),
    ('a header pointing at a page class, not listed', {
        'Tools/list/UserList.h': 'class MainWindow;\nclass UserList { QPointer<MainWindow> m_window; };\n',
    }, [], 1, ['Tools/list/UserList.h:1: declares class MainWindow of Main/MainWindow.h (pages) ahead only to point']),
    ('a header calling into a page class, listed in vain', {
        'Tools/list/UserList.h': 'class MainWindow;\nclass UserList {\n    void f(MainWindow *w) { MainWindow::count(); }\n};\n',
    }, ['Tools/list/UserList.h class:MainWindow the list hands rows to the shell'], 1,
     ['allow.txt:1: Tools/list/UserList.h:1: declares class MainWindow of Main/MainWindow.h (pages) ahead and uses it '
      'at line 3']),
    ('a page class defined again below', {
        'Tools/util/Session.cpp': 'class DataCenter {\npublic:\n    static DataCenter *instance();\n};\n'
                                  'void quit() { DataCenter::instance(); }\n',
    }, [], 1, ['Tools/util/Session.cpp:1: defines class DataCenter again, which DataCenter.h (session and services)']),
    ('a declaration in comments and strings', {
        'Tools/util/Text.cpp': '// class MainWindow;\nconst char *t = "class MainWindow;";\n/* class Meet;\n*/\n',
    }, [], 0, [CLEAN]),
    # The allow-list and the map.
    ('a listed include with its reason', {'Tools/util/Invite.cpp': '#include "Meet/MeetingBean.h"\n'},
     ['# comment', '', 'Tools/util/Invite.cpp Meet/MeetingBean.h share links come from the meeting record'], 0,
     ['1 listed use(s) remain']),
    ('a listed include without a reason', {'Tools/util/Invite.cpp': '#include "Meet/MeetingBean.h"\n'},
     ['Tools/util/Invite.cpp Meet/MeetingBean.h'], 1, ['gives no reason']),
    ('a line that names no include any more', {'Tools/util/Invite.cpp': '#include "Tools/util/Utils.h"\n'},
     ['Tools/util/Invite.cpp Meet/MeetingBean.h share links come from the meeting record'], 1,
     ['no longer uses "Meet/MeetingBean.h" above its layer; drop the line']),
    ('a line listed twice', {'Tools/util/Invite.cpp': '#include "Meet/MeetingBean.h"\n'},
     ['Tools/util/Invite.cpp Meet/MeetingBean.h one', 'Tools/util/Invite.cpp Meet/MeetingBean.h two'], 1,
     ['is listed twice']),
    ('a source outside the map', {'Widgets/Box.cpp': '#include "ConfigFile.h"\n'}, [], 1,
     ['Widgets/Box.cpp: is in no layer']),
    # Service paths: named in the catalogue only.
    ('service paths in the catalogue, the local service, a stand-in and the tests', {
        'Tools/net/ServicePaths.h': 'class ServicePaths {\n    static inline const char *list = "/middle/meeting/list";\n};\n',
        'devservice/Routes.cpp': 'const char *route = "/middle/meeting/list";\n',
        'platform/sdk/im/ImServiceClient.cpp': 'const char *p = "/middle/im/sign";\n',
        'tests/main/tst_shell.cpp': 'const char *path = "/middle/meeting/list";\n',
        'Meet/MeetPlan.cpp': 'const char *word = "/middleware";\nconst char *other = "a/middle/b";\n',
    }, [], 0, [CLEAN]),
    ('a service path written out in a page', {
        'Meet/MeetPlan.cpp': '#include "Tools/util/Utils.h"\n\nconst char *path = "/middle/meeting/list";\n',
    }, [], 1, ['Meet/MeetPlan.cpp:3: writes the service path "/middle/meeting/list" out; name it in '
               'Tools/net/ServicePaths.h']),
    ('a service path in a comment of the kit and the session', {
        'Tools/net/Request.h': '// Posts to "/middle/client/log/normal".\nclass Request {};\n',
        'DataCenter.cpp': 'void f() {}\n// "/middle/auth/logout"\n',
    }, [], 1, ['Tools/net/Request.h:1: writes the service path "/middle/client/log/normal" out',
               'DataCenter.cpp:2: writes the service path "/middle/auth/logout" out']),
    ('the head of a service path, joined later', {
        'Services/StartJoin.cpp': 'QString p = QStringLiteral("/middle") + "/meeting/check";\n',
    }, [], 1, ['Services/StartJoin.cpp:1: writes the service path "/middle" out']),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as out:
            out.write(text)


def run_check(files, allow_lines):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        allow = os.path.join(root, 'tests', 'allow.txt')
        os.makedirs(os.path.dirname(allow), exist_ok=True)
        with open(allow, 'w', encoding='utf-8') as out:
            out.write('\n'.join(allow_lines) + '\n')
        done = subprocess.run([sys.executable, CHECK, root, allow], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_cases(self):
        for name, added, allow_lines, code, expected in CASES:
            with self.subTest(name):
                files = dict(BASE_FILES)
                files.update(added)
                rc, output = run_check(files, allow_lines)
                self.assertEqual(rc, code, output)
                for text in expected:
                    self.assertIn(text, output)


# The circle finder: a kit request reaching the session, the session a page, the page the request again.
CIRCLE_TREE = {
    'Tools/net/Request.h': 'class Request {};\n',
    'Tools/net/Request.cpp': '#include "Tools/net/Request.h"\n#include "DataCenter.h"\n',
    'DataCenter.h': 'class DataCenter {};\n',
    'DataCenter.cpp': '#include "DataCenter.h"\n#include "Main/MainWindow.h"\n',
    'Main/MainWindow.h': 'class MainWindow {};\n',
    'Main/MainWindow.cpp': '#include "Main/MainWindow.h"\n',
    'Main/MainWindow.ui': form('Tools/net/Request.h', 'Request'),
    'Meet/Meet.h': '#include "Meet/MeetPage.h"\n',
    'Meet/MeetPage.h': '#include "Meet/Meet.h"\n',
    'tests/main/tst_main.cpp': '#include "Main/MainWindow.h"\n',
}
CIRCLE_CASES = [
    # name, files replaced or added, expected lines of the output
    ('a kit unit in a circle with a page', {}, [
        'include circles: 2; the largest holds 3 units (7 files)',
        'core or kit in a circle with a page: yes, 1 core or kit units with 1 page units '
        '(e.g. Tools/net/Request with Main/MainWindow)']),
    ('the kit leaving the circle', {'Tools/net/Request.cpp': '#include "Tools/net/Request.h"\n'}, [
        'include circles: 1; the largest holds 2 units (2 files)',
        'core or kit in a circle with a page: no']),
]


class IncludeCircles(unittest.TestCase):
    def test_circles(self):
        for name, changed, expected in CIRCLE_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**CIRCLE_TREE, **changed})
                done = subprocess.run([sys.executable, CIRCLES, root], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout.splitlines(), expected)


if __name__ == '__main__':
    unittest.main()
