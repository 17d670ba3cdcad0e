/*
 * Checks an INI reader and writer on text in memory and on files in a temporary folder. Many cases
 * are table-driven: a _data function fills rows, and the function of the same name runs once per
 * row with a fresh parser. The usual path is to load text, read or change the tree by section and
 * key, turn it back into text, and load that with a second parser to see what the next reader
 * would find. An empty section name means the items above the first header. Calls return 0 for
 * success, and a failure leaves its code's text in lastError().
 */
#include "IniParser.h"
#include "SettingsFiles.h"
#include "TestEnv.h"

#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns the names by value so that a whole list can be compared in one check. After a load the
// list begins with an empty name, the section that holds items above the first header.
QList<QByteArray> sectionNames(const IniParser& p)
{
    QList<QByteArray> names;
    p.sectionNames(&names);
    return names;
}

// A settings file as people edit it: comments everywhere, odd spacing, items above the first header.
const QByteArray kHandEdited =
    "top=1\n"
    "\n"
    "  # about General  \n"
    "[General]   #   main  \n"
    "login_name = bob   # last account\n"
    "\n"
    "#   two lines\n"
    "# of comment\n"
    "q=a=b\n"
    "[Meeting]\n"
    "enterMeet_openCamera=true\n"
    "# trailing block\n"
    "\n";

// What saving kHandEdited must give. Comment lines lose their outer blanks but keep the inner
// ones, so "#   two lines" stays as it is. Items lose the blanks around = and right comments lose
// those after #, so "bob   # last account" becomes "bob #last account". The block after the last
// item belongs to no entry and is dropped.
const QByteArray kHandEditedSaved =
    "top=1\n"
    "\n"
    "# about General\n"
    "[General] #main\n"
    "login_name=bob #last account\n"
    "\n"
    "#   two lines\n"
    "# of comment\n"
    "q=a=b\n"
    "[Meeting]\n"
    "enterMeet_openCamera=true\n";

} // namespace

class TestIniParser : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions and deleted with this object. The functions use different file
    // names, because a file written by one is still there when the next one runs.
    QTemporaryDir dir;

    // Only builds the path. The file need not exist, which missingFileLeavesEmptyTree() relies on.
    QString file(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(dir.isValid());
    }

    // What one line (or a few) loads into.
    void readsLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("rightComment");

        // The first = splits the line, so q=a=b gives the key q and the value a=b. The section
        // column is empty because no header comes before the item.
        QTest::newRow("further = belong to the value") << QByteArray("q=a=b") << QByteArray() << QByteArray("q")
                                                       << QByteArray("a=b") << QByteArray();
        // A right comment is held without its # and without outer blanks: "# note" reads as
        // "note".
        QTest::newRow("blanks and right comment")
            << QByteArray("[General]\nkey = value # note") << QByteArray("General") << QByteArray("key")
            << QByteArray("value") << QByteArray("note");
        // No blank is needed before #, so a#b is the value a with the right comment b. A value
        // therefore cannot carry the delimiter through a save and a load.
        QTest::newRow("# cuts the value") << QByteArray("[S]\nk=a#b") << QByteArray("S") << QByteArray("k")
                                          << QByteArray("a") << QByteArray("b");
        // The key x exists twice, once above the header and once in S. Asking with the empty
        // section name must give 1, not the 2 from S.
        QTest::newRow("items above the first header") << QByteArray("x=1\n[S]\nx=2") << QByteArray()
                                                      << QByteArray("x") << QByteArray("1") << QByteArray();
        QTest::newRow("text after ] ignored") << QByteArray("[ S ]junk\nk=v") << QByteArray("S") << QByteArray("k")
                                              << QByteArray("v") << QByteArray();
        QTest::newRow("empty key") << QByteArray("=v") << QByteArray() << QByteArray() << QByteArray("v")
                                   << QByteArray();
        QTest::newRow("CRLF and tabs") << QByteArray("[S]\r\n\tk\t=\tv \r\n") << QByteArray("S")
                                       << QByteArray("k") << QByteArray("v") << QByteArray();
        // U+00A0 is bytes C2 A0: not ASCII whitespace, so it stays.
        QTest::newRow("high bytes are not blanks") << QByteArray("k=\xc2\xa0v\xc2\xa0") << QByteArray()
                                                   << QByteArray("k") << QByteArray("\xc2\xa0v\xc2\xa0")
                                                   << QByteArray();
        // value() answers with the first of several equal keys. values() is the call that returns
        // them all.
        QTest::newRow("first of two equal keys") << QByteArray("[S]\nk=1\nk=2") << QByteArray("S")
                                                 << QByteArray("k") << QByteArray("1") << QByteArray();
    }

    void readsLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, rightComment);

        IniParser p;
        QCOMPARE(p.loadText(text), int(IniParser::Ok));
        // Starts with a text that no row expects, so a call that reports Ok without filling the
        // result is caught.
        QByteArray v = "untouched";
        QByteArray rc;
        QCOMPARE(p.value(section, key, &v), int(IniParser::Ok));
        QCOMPARE(v, value);
        // An item without a right comment still answers Ok, with an empty text. The lookup fails
        // only if the item itself is missing.
        QCOMPARE(p.rightComment(section, key, &rc), int(IniParser::Ok));
        QCOMPARE(rc, rightComment);
    }

    // Malformed lines: the code and text of the first error, what is still read, and that the save
    // gives every line back.
    void malformedLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QByteArray>("readableKey"); // "section/key=value" still read after the bad line
        QTest::addColumn<QByteArray>("unreadKey");   // "section/key" that must not be read

        // A header that cannot be read also hides the items below it. b=2 must not slip into
        // General, the last good section, and reading starts again at [Meeting].
        QTest::newRow("empty section name")
            << QByteArray("[General]\na=1\n[]\nb=2\n[Meeting]\nc=3\n") << 3 << QByteArray("section name is empty")
            << QByteArray("Meeting/c=3") << QByteArray("General/b");
        QTest::newRow("no ]")
            << QByteArray("[General]\na=1\n[Proxy\nb=2\n[Meeting]\nc=3\n") << 2 << QByteArray("no matched ] found")
            << QByteArray("Meeting/c=3") << QByteArray("General/b");
        // A second [General] is not merged into the first: its b=2 stays unread, as under any
        // other bad header.
        QTest::newRow("repeated section")
            << QByteArray("[General]\na=1\n[General]\nb=2\n[Meeting]\nc=3\n") << 4
            << QByteArray("section Generalalready exist") << QByteArray("Meeting/c=3") << QByteArray("General/b");
        // A bad item costs only its own line. The section goes on, so b=2 is still read into
        // General, unlike the rows with a bad header.
        QTest::newRow("item without =")
            << QByteArray("[General]\na=1\nkey\nb=2\n[Meeting]\nc=3\n") << 5 << QByteArray("parse line failed:key")
            << QByteArray("General/b=2") << QByteArray("General/key");
        QTest::newRow("item without = but with a comment")
            << QByteArray("[General]\nkey # note\nb=2\n") << 5 << QByteArray("parse line failed:key")
            << QByteArray("General/b=2") << QByteArray("General/key");
        // The code and text are those of the line "bad one", although the empty header after it is
        // an error too. That header still has its effect, and b=2 below it stays unread.
        QTest::newRow("first error wins")
            << QByteArray("[General]\nbad one\n[]\nb=2\n[Meeting]\nc=3\n") << 5
            << QByteArray("parse line failed:bad one") << QByteArray("Meeting/c=3") << QByteArray("General/b");
    }

    void malformedLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        QFETCH(QByteArray, error);
        QFETCH(QByteArray, readableKey);
        QFETCH(QByteArray, unreadKey);

        const QString path = file(QStringLiteral("malformed.ini"));
        QVERIFY(writeFile(path, text));
        IniParser p;
        QCOMPARE(p.load(path), code);
        QCOMPARE(p.lastError(), error);

        // Takes "section/key=value" apart. For "Meeting/c=3" the slash is at 7 and = at 9, so the
        // section is the first 7 characters, the key is 9 - 7 - 1 = 1 character from position 8,
        // and the value is what follows =.
        const QByteArray readSection = readableKey.left(readableKey.indexOf('/'));
        const QByteArray readName = readableKey.mid(readSection.size() + 1, readableKey.indexOf('=') - readSection.size() - 1);
        QByteArray v;
        QCOMPARE(p.value(readSection, readName, &v), 0);
        QCOMPARE(v, readableKey.mid(readableKey.indexOf('=') + 1));
        const QList<QByteArray> unread = unreadKey.split('/');
        QVERIFY(!p.hasKey(unread.at(0), unread.at(1)));

        // The next save loses nothing, also after a change, and the change reads back.
        QCOMPARE(p.save(), 0);
        // The rows are already written the way the parser saves, so an unchanged save must match
        // byte for byte, unread lines included.
        QCOMPARE(readFile(path), text);
        QCOMPARE(p.setValue("General", "added", "yes"), 0);
        QCOMPARE(p.save(), 0);
        const QByteArray saved = readFile(path);
        // Looks only for each line's presence, not its place, since the added item shifts the
        // lines. The empty piece after the final line break matches trivially.
        for (const QByteArray& line : text.split('\n'))
            QVERIFY2(saved.contains(line), line.constData());
        IniParser again;
        // The bad line was saved with the rest, so the second load must report the same code.
        // Reading "added" back also shows where it went: written below a bad header such as
        // "[Proxy" it would be in the file but unread.
        QCOMPARE(again.load(path), code);
        QCOMPARE(again.value("General", "added", &v), 0);
        QCOMPARE(v, QByteArray("yes"));
        // The saved text is a fixed point: loading it and writing it out again changes nothing.
        QCOMPARE(again.text(), saved);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("saved");

        QTest::newRow("hand edited") << kHandEdited << kHandEditedSaved;
        QTest::newRow("right comment on header and item")
            << QByteArray("[General] # main\nkey = value   # note\n") << QByteArray("[General] #main\nkey=value #note\n");
        // A comment block is kept with the entry that follows it. After k=v nothing follows, so
        // both comments and the blank line between them disappear.
        QTest::newRow("comment block after last entry dropped")
            << QByteArray("[S]\nk=v\n# gone\n\n# gone too\n") << QByteArray("[S]\nk=v\n");
        // Line ends are not remembered: a file read with CRLF is written with LF.
        QTest::newRow("CRLF file") << QByteArray("# c\r\n[S]\r\nk = v\r\n") << QByteArray("# c\n[S]\nk=v\n");
        QTest::newRow("no break at the end") << QByteArray("[S]\nk=v") << QByteArray("[S]\nk=v\n");
        // An unread line keeps its place and inner blanks but loses its outer ones. The comment
        // above it survives as well, because the unread line counts as an entry it can belong to.
        QTest::newRow("unknown lines stay in place")
            << QByteArray("[S]\n# c\n  what is this  \nk=v\n") << QByteArray("[S]\n# c\nwhat is this\nk=v\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void roundTrip()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, saved);

        const QString path = file(QStringLiteral("roundtrip.ini"));
        QVERIFY(writeFile(path, text));
        IniParser p;
        // The result is not checked here, because the row with an unknown line loads with an error
        // code and must be saved all the same.
        p.load(path);
        QCOMPARE(p.save(), 0);
        QCOMPARE(readFile(path), saved);
        // A second pass changes nothing more.
        IniParser again;
        // Uses a second parser so that the text comes from the saved file and not from state left
        // in the first one.
        again.load(path);
        QCOMPARE(again.text(), saved);
    }

    void missingFileLeavesEmptyTree()
    {
        IniParser p;
        // The load fails but the parser keeps the path: the save() below takes no argument and
        // must create this very file.
        QCOMPARE(p.load(file(QStringLiteral("nothing-here.ini"))), int(IniParser::OpenFailed));
        QCOMPARE(p.sectionCount(), 0);
        // Setting a value in a section that does not exist creates the section, so the saved file
        // starts with its header.
        QCOMPARE(p.setValue("General", "k", "v"), 0);
        QCOMPARE(p.save(), 0);
        QCOMPARE(readFile(file(QStringLiteral("nothing-here.ini"))), QByteArray("[General]\nk=v\n"));
    }

    // What a setter writes, as the next load reads it.
    void writeThenRead_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QByteArray>("rightComment");

        QTest::newRow("plain") << QByteArray("v") << QByteArray("v") << QByteArray();
        // The setter accepts this value, since # cannot add a line. It comes back shortened, with
        // the rest as a right comment.
        QTest::newRow("# cuts the value") << QByteArray("a#b") << QByteArray("a") << QByteArray("b");
        QTest::newRow("outer blanks go") << QByteArray("  v  ") << QByteArray("v") << QByteArray();
        // Nothing is escaped or unescaped, so \n and \t inside a Windows path remain two
        // characters each.
        QTest::newRow("backslashes stay") << QByteArray("C:\\new\\table") << QByteArray("C:\\new\\table")
                                          << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("\xe7\x99\xbb\xe5\xbd\x95") << QByteArray("\xe7\x99\xbb\xe5\xbd\x95")
                               << QByteArray();
    }

    void writeThenRead()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, read);
        QFETCH(QByteArray, rightComment);

        IniParser p;
        QCOMPARE(p.loadText("[S]\nk=old"), 0);
        QCOMPARE(p.setValue("S", "k", written), 0);
        IniParser again;
        // Goes through text() and a second parser, because the first still holds the value in
        // memory and could hide what the written line really means.
        QCOMPARE(again.loadText(p.text()), 0);
        QByteArray v, rc;
        QCOMPARE(again.value("S", "k", &v), 0);
        QCOMPARE(v, read);
        QCOMPARE(again.rightComment("S", "k", &rc), 0);
        QCOMPARE(rc, rightComment);
    }

    // Text that would turn into other lines is refused and changes nothing.
    void refusesTextThatAddsLines_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("value adds a key") << QByteArray("General") << QByteArray("login_name")
                                          << QByteArray("bob\nlogin_info=forged");
        QTest::newRow("value adds a section") << QByteArray("General") << QByteArray("login_name")
                                              << QByteArray("bob\n[Proxy]\nstatus=true");
        QTest::newRow("value with CR") << QByteArray("General") << QByteArray("login_name")
                                       << QByteArray("bob\rstatus=true");
        QTest::newRow("value with CRLF") << QByteArray("General") << QByteArray("login_name")
                                         << QByteArray("bob\r\n[Proxy]");
        QTest::newRow("key with a line break") << QByteArray("General") << QByteArray("a\n[Proxy]")
                                               << QByteArray("v");
        // Written out, the line would be status=true=v, and the first = would make it the key
        // status with the value true=v.
        QTest::newRow("key with =") << QByteArray("General") << QByteArray("status=true") << QByteArray("v");
        // The line [Proxy]=v would load as a header, because the text after ] is ignored. The
        // items below it would then move to another section.
        QTest::newRow("key that is a header") << QByteArray("General") << QByteArray("[Proxy]") << QByteArray("v");
        QTest::newRow("key that is a comment") << QByteArray("General") << QByteArray("#k") << QByteArray("v");
        QTest::newRow("section with a line break") << QByteArray("S]\nstatus=true\n[T") << QByteArray("k")
                                                   << QByteArray("v");
        // The header [a]b] would load as the section a, with the rest ignored.
        QTest::newRow("section with ]") << QByteArray("a]b") << QByteArray("k") << QByteArray("v");
    }

    void refusesTextThatAddsLines()
    {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);

        IniParser p;
        QCOMPARE(p.loadText("[General]\nlogin_name=alice\n"), 0);
        const QByteArray before = p.text();
        // Refusing the whole call is the rule here. Cutting the text at the line break would store
        // something the caller never asked for.
        QCOMPARE(p.setValue(section, key, value), int(IniParser::UnwritableText));
        QVERIFY(p.lastError().startsWith("cannot write"));
        // The message must not repeat the refused value. The first row carries the word "forged"
        // in its value for this check.
        QVERIFY(!p.lastError().contains("forged"));
        QCOMPARE(p.text(), before);

        IniParser again;
        QCOMPARE(again.loadText(p.text()), 0);
        // Reloads the text to show that no row has added a section. The empty name is the part
        // above the first header, listed even though it has no items.
        QCOMPARE(sectionNames(again), QList<QByteArray>({QByteArray(), QByteArray("General")}));
        QList<QByteArray> values;
        QCOMPARE(again.values("General", "login_name", &values), 0);
        QCOMPARE(values, QList<QByteArray>{QByteArray("alice")});
    }

    void refusesCommentsThatAddLines()
    {
        IniParser p;
        QCOMPARE(p.loadText("[S]\nk=v\n"), 0);
        const QByteArray before = p.text();
        QCOMPARE(p.setRightComment("S", "k", "x\ny=1"), int(IniParser::UnwritableText));
        // With an empty key the comment belongs to the section header. The first line is a proper
        // comment, but the second would load as an item, so the whole block is refused.
        QCOMPARE(p.setComment("S", "", "#ok\nx=1\n"), int(IniParser::UnwritableText));
        // setComment() takes complete comment lines, delimiter included. Without # the text would
        // load as an item or a bad line. setValueWithComment() differs: it puts the delimiter in
        // front itself.
        QCOMPARE(p.setComment("S", "k", "no delimiter"), int(IniParser::UnwritableText));
        // The value alone would be acceptable, but the comment is not. Neither may be stored, as
        // the comparison of the whole text shows.
        QCOMPARE(p.setValueWithComment("S", "k", "v", "note\n[T]"), int(IniParser::UnwritableText));
        QCOMPARE(p.text(), before);
    }

    // A save that cannot happen says so and leaves what was there.
    void failedSave_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("target is a folder") << QStringLiteral("folder.ini");
        QTest::newRow("folder is a file") << QStringLiteral("plain-file/Tessaly.ini");
        QTest::newRow("no path") << QString();
    }

    void failedSave()
    {
        QFETCH(QString, target);
        // Runs again for every row. mkpath() also succeeds when the folder already exists.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.ini")));
        QVERIFY(writeFile(file(QStringLiteral("plain-file")), "keep me"));

        IniParser p;
        QCOMPARE(p.loadText("[S]\nk=v\n"), 0);
        // An empty target must stay an empty path. Passed through file() it would name the
        // temporary folder and repeat the first row's case.
        const QString path = target.isEmpty() ? QString() : file(target);
        QCOMPARE(p.saveAs(path), int(IniParser::WriteFailed));
        QVERIFY2(p.lastError().startsWith("cannot write "), p.lastError().constData());
        QVERIFY(QFileInfo(file(QStringLiteral("folder.ini"))).isDir());
        QCOMPARE(readFile(file(QStringLiteral("plain-file"))), QByteArray("keep me"));
        // The failed save may not leave a helper file inside the folder either.
        QVERIFY(QDir(file(QStringLiteral("folder.ini"))).isEmpty());
    }

    // A write that breaks off half-way (the file size limit) leaves the old file whole.
    void interruptedWriteKeepsOldFile()
    {
        const QString path = file(QStringLiteral("limited.ini"));
        const QByteArray old = "[General]\nlogin_name=alice\n";
        QVERIFY(writeFile(path, old));
        IniParser p;
        QCOMPARE(p.load(path), 0);
        // 64 KiB is far above the 4096-byte limit set below, so the write is certain to break off.
        QCOMPARE(p.setValue("General", "big", QByteArray(64 * 1024, 'x')), 0);

        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, the
        // signal lets the write fail with an error that save() can report.
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise
        // the soft one again afterwards.
        limited.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const int code = p.save();
        // The results are copied and the limit and handler restored before anything is checked. A
        // failing QCOMPARE returns at once and would leave the limit in force for the rest of the
        // run.
        const QByteArray error = p.lastError();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(code, int(IniParser::WriteFailed));
        QVERIFY(error.startsWith("cannot write "));
        QCOMPARE(readFile(path), old);
        // The pattern also matches names that begin with limited.ini, so a half-written temporary
        // file left beside the target is noticed.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("limited.ini*")}, QDir::Files),
                 QStringList{QStringLiteral("limited.ini")});
        // The change is still in memory and goes out with the next save that can write.
        QCOMPARE(p.save(), 0);
        QVERIFY(readFile(path).contains("big=xxxx"));
    }

    void changesAndComments()
    {
        IniParser p;
        QCOMPARE(p.loadText("[General]\n# about k\nk=1 # right\nk=2\n"), 0);

        // Setting replaces the first item's value and comment, keeps its right comment.
        QCOMPARE(p.setValue("General", "k", "3"), 0);
        // setValue() drops the "# about k" line above the item but keeps "right" behind it. The
        // second k is not touched.
        QCOMPARE(p.text(), QByteArray("[General]\nk=3 #right\nk=2\n"));
        // The comment is given without a delimiter: " new" becomes the line "# new" above the
        // item.
        QCOMPARE(p.setValueWithComment("General", "n", "v", " new"), 0);
        // The empty section name puts the item above the first header, wherever the call comes in
        // the order of changes.
        QCOMPARE(p.setValue("", "top", "t"), 0);
        QCOMPARE(p.setValue("Last", "x", "y"), 0);
        QCOMPARE(p.setComment("Last", "", "# the last\n"), 0);
        QCOMPARE(p.setRightComment("Last", "", "end"), 0);
        QCOMPARE(p.text(), QByteArray("top=t\n[General]\nk=3 #right\nk=2\n# new\nn=v\n# the last\n[Last] #end\nx=y\n"));

        QList<QByteArray> values, comments;
        // Both lists are filled from the same items in file order: 3 from the changed k, then 2.
        QCOMPARE(p.valuesAndComments("General", "k", &values, &comments), 0);
        QCOMPARE(values, QList<QByteArray>({"3", "2"}));
        QByteArray c;
        QCOMPARE(p.comment("General", "n", &c), 0);
        QCOMPARE(c, QByteArray("# new"));

        // Removing takes the first item only; a section comment without a final line break still
        // leaves the header on a line of its own.
        p.removeKey("General", "k");
        // Replaces the earlier comment. Without an added line break the header would run into it
        // and be lost as part of the comment.
        QCOMPARE(p.setComment("Last", "", "# no break"), 0);
        QCOMPARE(p.text(), QByteArray("top=t\n[General]\nk=2\n# new\nn=v\n# no break\n[Last] #end\nx=y\n"));
        p.removeSection("General");
        QCOMPARE(sectionNames(p), QList<QByteArray>({QByteArray(), QByteArray("Last")}));
        // Counts the nameless section too, so one visible header gives 2.
        QCOMPARE(p.sectionCount(), 2);
        QVERIFY(p.hasSection("Last"));
        QVERIFY(!p.hasSection("General"));
        // Removing something that does not exist is quietly accepted and leaves the count as it
        // was.
        p.removeKey("Nowhere", "k");
        p.removeSection("Nowhere");
        QCOMPARE(p.sectionCount(), 2);
    }

    void lookupErrors_data()
    {
        QTest::addColumn<QByteArray>("operation");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("error");

        QTest::newRow("value, no section") << QByteArray("value") << QByteArray("Nowhere") << QByteArray("k") << 9
                                           << QByteArray("not find the section Nowhere");
        QTest::newRow("value, no key") << QByteArray("value") << QByteArray("S") << QByteArray("nothing") << 8
                                       << QByteArray("not find the key nothing");
        QTest::newRow("values, no key") << QByteArray("values") << QByteArray("S") << QByteArray("nothing") << 8
                                        << QByteArray("not find the key nothing");
        QTest::newRow("comment, no section") << QByteArray("comment") << QByteArray("Nowhere") << QByteArray()
                                             << 9 << QByteArray("not find the section Nowhere");
        QTest::newRow("setComment, no section") << QByteArray("setComment") << QByteArray("Nowhere")
                                                << QByteArray() << 9 << QByteArray("Not find the section Nowhere");
        QTest::newRow("setRightComment, no key") << QByteArray("setRightComment") << QByteArray("S")
                                                 << QByteArray("nothing") << 8 << QByteArray("not find the key nothing");
        // An unread line is not filed as an item with an empty key. If it were, this lookup would
        // find it.
        QTest::newRow("unread line is no key") << QByteArray("value") << QByteArray("S")
                                               << QByteArray() << 8 << QByteArray("not find the key ");
        QTest::newRow("unread header is no section") << QByteArray("value") << QByteArray("Bad")
                                                     << QByteArray("k") << 9 << QByteArray("not find the section Bad");
    }

    void lookupErrors()
    {
        QFETCH(QByteArray, operation);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(int, code);
        QFETCH(QByteArray, error);

        IniParser p;
        // Two lines are bad here. The code is that of "no equals sign", the first one, and the
        // load still leaves [S] usable for the lookups.
        QCOMPARE(p.loadText("[S]\nk=v\nno equals sign\n[Bad\nk=v\n"), int(IniParser::ParseLineFailed));
        QByteArray out = "untouched";
        QList<QByteArray> list;
        // No call returns -1 for these rows, so a misspelt operation name fails the comparison
        // instead of passing unnoticed.
        int result = -1;
        if (operation == "value")
            result = p.value(section, key, &out);
        else if (operation == "values")
            result = p.values(section, key, &list);
        else if (operation == "comment")
            result = p.comment(section, key, &out);
        else if (operation == "setComment")
            result = p.setComment(section, key, "# c");
        else if (operation == "setRightComment")
            result = p.setRightComment(section, key, "c");
        QCOMPARE(result, code);
        // The lookup's own text has replaced the one left by the load.
        QCOMPARE(p.lastError(), error);
        // The yes/no lookups record nothing: concurrent readers share them.
        QVERIFY(!p.hasKey("Nowhere", "k") && !p.item("S", "nothing") && !p.hasSection("Bad"));
        QCOMPARE(p.lastError(), error);
        // A failed lookup leaves the caller's variable alone, so a default put there beforehand
        // survives.
        QCOMPARE(out, QByteArray("untouched"));
        QVERIFY(list.isEmpty());
    }

    void typedValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<double>("doubleValue");
        QTest::addColumn<int>("boolValue"); // -1: left unchanged

        QTest::newRow("number") << QByteArray("12") << 12 << 12.0 << -1;
        QTest::newRow("leading digits") << QByteArray("12abc") << 12 << 12.0 << -1;
        // Conversion stops at the first character that does not fit: as an integer 1.5 is 1, and
        // 12abc is 12.
        QTest::newRow("decimal") << QByteArray("1.5") << 1 << 1.5 << -1;
        QTest::newRow("no digits") << QByteArray("abc") << 0 << 0.0 << -1;
        // Letter case does not matter for true and false. 1 and 0 count as well, but 12 does not,
        // although it is not zero.
        QTest::newRow("TRUE") << QByteArray("TRUE") << 0 << 0.0 << 1;
        QTest::newRow("1") << QByteArray("1") << 1 << 1.0 << 1;
        QTest::newRow("False") << QByteArray("False") << 0 << 0.0 << 0;
        QTest::newRow("0") << QByteArray("0") << 0 << 0.0 << 0;
        QTest::newRow("negative") << QByteArray("-7") << -7 << -7.0 << -1;
    }

    void typedValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, intValue);
        QFETCH(double, doubleValue);
        QFETCH(int, boolValue);

        IniParser p;
        QCOMPARE(p.setValue("S", "k", text), 0);
        int i = -99;
        double d = -99;
        // Two opposite starting values tell "left unchanged" from "set". For abc, b1 stays false
        // and b2 stays true; for 0 both end as false.
        bool b1 = false, b2 = true;
        QCOMPARE(p.intValue("S", "k", &i), 0);
        QCOMPARE(p.doubleValue("S", "k", &d), 0);
        // Returns 0 even when the text is no boolean. The code only says that the key was found,
        // so a caller must set its own default first.
        QCOMPARE(p.boolValue("S", "k", &b1), 0);
        p.boolValue("S", "k", &b2);
        QCOMPARE(i, intValue);
        QCOMPARE(d, doubleValue);
        if (boolValue < 0) {
            QVERIFY(!b1 && b2);
        } else {
            QCOMPARE(b1, bool(boolValue));
            QCOMPARE(b2, bool(boolValue));
        }
    }

    void typedSettersAndDefaults()
    {
        IniParser p;
        QCOMPARE(p.setIntValue("S", "i", -3), 0);
        QCOMPARE(p.setDoubleValue("S", "d", 1.5), 0);
        QCOMPARE(p.setBoolValue("S", "b", true), 0);
        // Doubles are written with six decimals, so 1.5 becomes 1.500000.
        QCOMPARE(p.text(), QByteArray("[S]\ni=-3\nd=1.500000\nb=true\n"));

        QByteArray v;
        int i = 0;
        double d = 0;
        bool b = false;
        // The Or variants fill in the default and still return the lookup's code, 8 for a missing
        // key and 9 for a missing section. A nonzero result therefore does not mean that the
        // variable is unset.
        QCOMPARE(p.valueOr("S", "missing", &v, "dflt"), 8);
        QCOMPARE(p.intValueOr("Nowhere", "i", &i, 42), 9);
        QCOMPARE(p.doubleValueOr("S", "missing", &d, 2.5), 8);
        QCOMPARE(p.boolValueOr("S", "missing", &b, true), 8);
        QCOMPARE(v, QByteArray("dflt"));
        QCOMPARE(i, 42);
        QCOMPARE(d, 2.5);
        QVERIFY(b);
        QCOMPARE(p.intValueOr("S", "i", &i, 42), 0);
        QCOMPARE(i, -3);
    }

    void otherDelimiterAndTrimHelpers()
    {
        IniParser p;
        // Has to come before loadText(), which splits off comments while reading. With ; as the
        // delimiter, # is ordinary text and stays in the value.
        p.setCommentDelimiter(";");
        QCOMPARE(p.loadText("; c\n[S] ; r\nk = v # not a comment ; note\n"), 0);
        QCOMPARE(p.text(), QByteArray("; c\n[S] ;r\nk=v # not a comment ;note\n"));
        // Takes the whole run of the character off one end only. The slash in the middle and those
        // at the other end stay.
        QCOMPARE(IniParser::trimLeadingChar("//a/b//", '/'), QByteArray("a/b//"));
        QCOMPARE(IniParser::trimTrailingChar("//a/b//", '/'), QByteArray("//a/b"));
        QCOMPARE(IniParser::trimTrailingChar("///", '/'), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestIniParser)
#include "tst_settings_iniparser.moc"
