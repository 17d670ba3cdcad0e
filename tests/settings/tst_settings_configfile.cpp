/*
 * Drives the one ConfigFile object against real files in a temporary directory and checks two
 * sides of each change: what the object answers from memory and the exact bytes left on disk.
 * Because the object and the directory are shared by the whole run, init() points the object at a
 * missing file before each test function and data row, so nothing carries over in memory. Where
 * the object could hide its own mistake by reading the way it writes, a separate IniParser opens
 * the file. The later tests are about when a write happens: in batches, in the background, after a
 * failure and from several threads.
 */
#include "ConfigFile.h"
#include "IniParser.h"
#include "SettingsFiles.h"
#include "TestEnv.h"

#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// ConfigFile is a process-wide singleton: every test loads its own file into it first.
class TestConfigFile : public QObject
{
    Q_OBJECT

private:
    // Deleted with everything in it when the test object goes, so the tests leave their files
    // where they are.
    QTemporaryDir dir;
    // Set anew by init() and named after the running test function.
    QString path;
    // Borrowed from instance() and never deleted here; null until initTestCase() has run.
    ConfigFile* config = nullptr;

    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its body
    // goes on with the empty settings that init() loaded.
    void loadText(const QByteArray& text)
    {
        QVERIFY(writeFile(path, text));
        config->load(path);
    }

private slots:
    void initTestCase()
    {
        TestEnv::prepare();
        QVERIFY(dir.isValid());
        config = ConfigFile::instance();
        // A second call must give the same object, since the tests keep using the pointer stored
        // above.
        QCOMPARE(ConfigFile::instance(), config);
    }

    // Qt Test calls this before each data row too, and rows of one function share a file name. The
    // old file must go before load(), or the keys of the previous row would be read in again.
    void init()
    {
        path = dir.filePath(QStringLiteral("%1.ini").arg(QString::fromLatin1(QTest::currentTestFunction())));
        QFile::remove(path);
        config->load(path);
    }

    // A key splits into section and name only at a single slash. With none, or with two as in
    // "a/b/c", the whole key becomes a name in Other. "/x" gives the unnamed section, written
    // without a header, and "General/" gives an empty name, written as "=US".
    void keyRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("file");

        QTest::newRow("no slash") << QStringLiteral("CN") << QByteArray("Other") << QByteArray("CN")
                                  << QByteArray("[Other]\nCN=US\n");
        QTest::newRow("two slashes") << QStringLiteral("a/b/c") << QByteArray("Other") << QByteArray("a/b/c")
                                     << QByteArray("[Other]\na/b/c=US\n");
        QTest::newRow("unnamed section") << QStringLiteral("/x") << QByteArray() << QByteArray("x")
                                         << QByteArray("x=US\n");
        QTest::newRow("section and name") << QStringLiteral("General/login_name") << QByteArray("General")
                                          << QByteArray("login_name") << QByteArray("[General]\nlogin_name=US\n");
        QTest::newRow("Other spelled out") << QStringLiteral("Other/test_url") << QByteArray("Other")
                                           << QByteArray("test_url") << QByteArray("[Other]\ntest_url=US\n");
        QTest::newRow("case kept") << QStringLiteral("general/CN") << QByteArray("general") << QByteArray("CN")
                                   << QByteArray("[general]\nCN=US\n");
        QTest::newRow("empty name") << QStringLiteral("General/") << QByteArray("General") << QByteArray()
                                    << QByteArray("[General]\n=US\n");
    }

    void keyRule()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, file);

        config->setValue(key, QStringLiteral("US"));
        QCOMPARE(config->value(key), QStringLiteral("US"));
        QVERIFY(config->exists(key));
        QCOMPARE(readFile(path), file);

        // The parser takes section and name separately, so it confirms where the entry really
        // went; value() alone would also pass if it repeated a wrong split made by setValue().
        IniParser reader;
        QCOMPARE(reader.load(path), 0);
        QByteArray v;
        QCOMPARE(reader.value(section, name, &v), 0);
        QCOMPARE(v, QByteArray("US"));
    }

    void missingValuesAreEmpty_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("missing name") << QStringLiteral("General/nothing");
        QTest::newRow("missing section") << QStringLiteral("Nowhere/x");
        // Without a slash the key is looked up in Other, a section the loaded text does not have.
        QTest::newRow("missing in Other") << QStringLiteral("version");
    }

    void missingValuesAreEmpty()
    {
        QFETCH(QString, key);
        loadText("[General]\nlogin_name=bob\n");
        // QString() compares equal to an empty string, so this line cannot tell a missing key from
        // an empty value; the exists() check below does.
        QCOMPARE(config->value(key), QString());
        QVERIFY(!config->exists(key));
        QVERIFY(!config->boolValue(key));
    }

    // Only the exact lower-case word counts as true: "True", "1" and an empty value all read as
    // false.
    void boolValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QStringLiteral("true") << true;
        QTest::newRow("True") << QStringLiteral("True") << false;
        QTest::newRow("1") << QStringLiteral("1") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
    }

    void boolValue()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        config->setValue(QStringLiteral("Meeting/smart_record"), stored);
        QCOMPARE(config->boolValue(QStringLiteral("Meeting/smart_record")), expected);

        // The setter has to write the very words that boolValue() accepts, so the stored text is
        // checked and not just the flag.
        config->setBoolValue(QStringLiteral("Proxy/status"), expected);
        QCOMPARE(config->value(QStringLiteral("Proxy/status")), expected ? QStringLiteral("true") : QStringLiteral("false"));
    }

    void valuesSurviveReload()
    {
        config->setValue(QStringLiteral("General/login_name"), QStringLiteral("张三 bob"));
        config->setValue(QStringLiteral("CN"), QStringLiteral("TC"));
        // Loading the same path replaces the values in memory with those on disk, so the checks
        // below test the file and its encoding of the non-ASCII name.
        config->load(path);
        QCOMPARE(config->value(QStringLiteral("General/login_name")), QStringLiteral("张三 bob"));
        QCOMPARE(config->value(QStringLiteral("CN")), QStringLiteral("TC"));
    }

    void removeRewritesFile()
    {
        loadText("[General]\nlogin_info   =   abc   # stored login\nlogin_name = bob\n");
        // Removing a key that does not exist still saves, and a save normalises spacing:
        // "login_info   =   abc   # stored login" comes out as "login_info=abc #stored login".
        config->remove(QStringLiteral("General/nothing"));
        QCOMPARE(readFile(path), QByteArray("[General]\nlogin_info=abc #stored login\nlogin_name=bob\n"));
        // The comment at the end of the line goes together with its key.
        config->remove(QStringLiteral("General/login_info"));
        QCOMPARE(readFile(path), QByteArray("[General]\nlogin_name=bob\n"));
        QCOMPARE(config->value(QStringLiteral("General/login_info")), QString());
    }

    // Changing a value loses the comment line above the key but keeps the one behind the value,
    // with its leading space trimmed: "# right" becomes "#right".
    void setValueDropsCommentAbove()
    {
        loadText("[General]\n# chosen by hand\nprofile_index=3 # right\nboard_text=true\n");
        config->setValue(QStringLiteral("General/profile_index"), QStringLiteral("4"));
        QCOMPARE(readFile(path), QByteArray("[General]\nprofile_index=4 #right\nboard_text=true\n"));
    }

    void loadKeepsSlashesInPath()
    {
        const QString nested = dir.filePath(QStringLiteral("sub/Tessaly.ini"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        config->load(nested);
        config->setValue(QStringLiteral("version"), QStringLiteral("2.4.2"));
        QCOMPARE(readFile(nested), QByteArray("[Other]\nversion=2.4.2\n"));
        // A backslash is an ordinary character in Unix file names, so a path converted to
        // backslashes would show up as an oddly named file in the outer directory, or in the
        // working directory checked below.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& f : files)
            QVERIFY2(!f.contains(QLatin1Char('\\')), qPrintable(f));
        QVERIFY(QDir::current().entryList({QStringLiteral("*Tessaly.ini")}, QDir::Files).isEmpty());
    }

    // A malformed line leaves the rest of the user's settings readable and on disk after the next save.
    void malformedFileKeepsOtherSettings()
    {
        // Two kinds of damage: a line with no equals sign and a section header with no closing
        // bracket.
        const QByteArray text = "[General]\nlogin_name=bob\nthis line is broken\nboard_text=true\n"
                                "[Meeting\nenterMeet_openCamera=true\n[Proxy]\nstatus=true\n";
        loadText(text);
        QCOMPARE(config->value(QStringLiteral("General/board_text")), QStringLiteral("true"));
        QCOMPARE(config->value(QStringLiteral("Proxy/status")), QStringLiteral("true"));
        config->setValue(QStringLiteral("General/systemtray"), QStringLiteral("false"));
        const QByteArray saved = readFile(path);
        // Each original line has to be somewhere in the saved file, the broken ones included. The
        // empty piece after the last line break matches trivially.
        for (const QByteArray& line : text.split('\n'))
            QVERIFY2(saved.contains(line), line.constData());
        // The saved file still holds the broken lines, so it has to survive a second load as well.
        config->load(path);
        QCOMPARE(config->value(QStringLiteral("General/systemtray")), QStringLiteral("false"));
        QCOMPARE(config->value(QStringLiteral("Proxy/status")), QStringLiteral("true"));
    }

    // A value pushed from outside cannot plant keys or sections.
    void lineBreakValueCannotAddEntries_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("new key") << QStringLiteral("bob\nlogin_info=forged");
        QTest::newRow("new section") << QStringLiteral("bob\n[Proxy]\nstatus=true\nconnection=http://evil:1");
        QTest::newRow("carriage return") << QStringLiteral("bob\r[Proxy]");
        QTest::newRow("unicode line separator stays one line") << QStringLiteral("bob\u2028x=1");
    }

    void lineBreakValueCannotAddEntries()
    {
        QFETCH(QString, value);
        loadText("[General]\nlogin_name=alice\n");
        config->setValue(QStringLiteral("General/login_name"), value);

        IniParser reader;
        QCOMPARE(reader.load(path), 0);
        QList<QByteArray> names;
        reader.sectionNames(&names);
        // The parser lists the unnamed section first even when it holds no entries, so a file with
        // just [General] gives two names.
        QCOMPARE(names, QList<QByteArray>({QByteArray(), QByteArray("General")}));
        QVERIFY(!reader.hasKey("General", "login_info"));
        QVERIFY(!reader.hasKey("General", "x"));
        const QString stored = config->value(QStringLiteral("General/login_name"));
        // Both outcomes are allowed: the value is refused and the old one stays, or it is stored
        // whole. A value cut at the line break would fail.
        QVERIFY(stored == QLatin1String("alice") || stored == value);
        if (stored == value) { // written as one line, it reads back the same after a reload
            config->load(path);
            QCOMPARE(config->value(QStringLiteral("General/login_name")), value);
        }
    }

    // Changes inside a batch are read back at once but reach the file only when the last batch closes,
    // all of them in that one write; a batch without changes leaves the file as it was (a save would
    // have rewritten the spaced line below).
    void batchWritesOnceAtTheEnd_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("changes");
        QTest::newRow("one batch") << 1 << true;
        QTest::newRow("nested batches") << 3 << true;
        QTest::newRow("no change") << 2 << false;
    }
    void batchWritesOnceAtTheEnd()
    {
        QFETCH(int, depth);
        QFETCH(bool, changes);
        const QByteArray original("[General]\nlogin_info   =   abc   # stored login\nlodin_password=x\n");
        loadText(original);
        // Owning pointers let the test open as many batches as the row asks for and close them one
        // by one from the innermost.
        std::vector<std::unique_ptr<ConfigFile::Batch>> open;
        for (int i = 0; i < depth; ++i)
            open.push_back(std::make_unique<ConfigFile::Batch>(config));
        if (changes) {
            config->remove(QStringLiteral("General/lodin_password"));
            config->setValue(QStringLiteral("General/login_name"), QStringLiteral("bob"));
            config->setValue(QStringLiteral("General/login_info"), QStringLiteral("def"));
            QCOMPARE(config->value(QStringLiteral("General/login_info")), QStringLiteral("def"));
            QCOMPARE(config->value(QStringLiteral("General/lodin_password")), QString());
        }
        // With depth 3 the file is compared while 3, 2 and then 1 batches are open, so a write by
        // an inner batch would be caught.
        while (!open.empty()) {
            QCOMPARE(readFile(path), original);
            open.pop_back();
        }
        if (changes)
            QCOMPARE(readFile(path), QByteArray("[General]\nlogin_info=def #stored login\nlogin_name=bob\n"));
        else
            QCOMPARE(readFile(path), original);
        // Past the batch every change is written at once again.
        config->setValue(QStringLiteral("CN"), QStringLiteral("US"));
        // Only the end is compared, because the text before it differs between the rows.
        QVERIFY(readFile(path).endsWith("[Other]\nCN=US\n"));
    }

    // A batch written in the background: its changes read back at once and reach the file from a worker
    // thread. Writes made one after another, in the background or not, leave the file with the last
    // state, never an older one that a slower write would bring back.
    void backgroundWritesKeepTheirOrder()
    {
        loadText("[General]\nlogin_name=alice\n");
        for (int i = 0; i < 40; ++i) {
            {
                // The batch needs a name: an unnamed temporary would close at the end of this
                // statement, before the change is made.
                const ConfigFile::Batch batch(config, ConfigFile::Write::InBackground);
                config->setValue(QStringLiteral("General/login_name"), QStringLiteral("bg%1").arg(i));
            }
            // The worker may not have written yet, so this answer has to come from memory.
            QCOMPARE(config->value(QStringLiteral("General/login_name")), QStringLiteral("bg%1").arg(i));
            // Mixes direct saves in between the background ones, at i = 2, 5 and so on up to 38,
            // which is why the file ends with round=38 beside bg39.
            if (i % 3 == 2)
                config->setValue(QStringLiteral("General/round"), QString::number(i));
        }
        // Without this wait the file could be read while an older state is still on disk.
        config->waitForWrites();
        QCOMPARE(readFile(path), QByteArray("[General]\nlogin_name=bg39\nround=38\n"));
    }

    // A batch whose changes were made to an earlier file does not write the file loaded since.
    void reloadInsideBatchDropsItsChanges()
    {
        const QString other = dir.filePath(QStringLiteral("other.ini"));
        const QByteArray text("[General]\nlogin_name   =   alice\n");
        QVERIFY(writeFile(other, text));
        {
            const ConfigFile::Batch batch(config);
            config->setValue(QStringLiteral("General/login_name"), QStringLiteral("bob"));
            // The file is switched while the batch is open; when it closes at the brace below, the
            // pending change to the first file must not cause a save here.
            config->load(other);
        }
        // A save would have squeezed the spaces around the equals sign, so equal bytes show that
        // none took place.
        QCOMPARE(readFile(other), text);
        QCOMPARE(config->value(QStringLiteral("General/login_name")), QStringLiteral("alice"));
    }

    // A save that cannot happen keeps the value in memory, and the next save that can writes it.
    void failedSaveKeepsValueInMemory()
    {
        const QString blocked = dir.filePath(QStringLiteral("blocked.ini"));
        // A directory at the file's own path makes the save fail whatever rights the user running
        // the test has.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("blocked.ini")));
        config->load(blocked);
        config->setValue(QStringLiteral("General/login_name"), QStringLiteral("bob"));
        QCOMPARE(config->value(QStringLiteral("General/login_name")), QStringLiteral("bob"));
        QVERIFY(QFileInfo(blocked).isDir());
        // rmdir() succeeds only on an empty directory, so this also shows that the failed save put
        // nothing inside it.
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("blocked.ini")));
        // Setting a different key writes out the whole state in memory, which brings the earlier
        // login_name to disk too.
        config->setValue(QStringLiteral("CN"), QStringLiteral("US"));
        QCOMPARE(readFile(blocked), QByteArray("[General]\nlogin_name=bob\n[Other]\nCN=US\n"));
    }

    void downloadRecords()
    {
        loadText("[General]\na=1\n[Meeting]\n[Other]\n");
        config->saveDownloadRecord(QStringLiteral("pkg-2.4.3"), QStringLiteral("setup.exe"), QStringLiteral("/tmp/setup.exe"),
                                   QStringLiteral("1024"), QStringLiteral("2024-05-01 10:00:00"));
        config->saveDownloadRecord(QStringLiteral("pkg-2.4.4"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("d"), QStringLiteral("e"));
        QCOMPARE(config->value(QStringLiteral("pkg-2.4.3/filePath")), QStringLiteral("/tmp/setup.exe"));
        QStringList sections;
        config->downloadSections(&sections);
        // General, Meeting and Other are in the file but are not reported as downloads; the rest
        // come in the order they were saved.
        QCOMPARE(sections, QStringList({QStringLiteral("pkg-2.4.3"), QStringLiteral("pkg-2.4.4")}));
        // A null list has to be tolerated; the test passes here simply by not crashing.
        config->downloadSections(nullptr);

        // Takes the record's four entries and its header, while the empty [Meeting] and [Other]
        // headers stay.
        config->removeSection(QStringLiteral("pkg-2.4.3"));
        QCOMPARE(readFile(path), QByteArray("[General]\na=1\n[Meeting]\n[Other]\n[pkg-2.4.4]\nfileName=b\n"
                                            "filePath=c\nfileSize=d\ndownLoadTime=e\n"));
    }

    // Readers and writers on several threads: nothing crashes, every write lands, the file stays whole.
    void concurrentAccess()
    {
        constexpr int writers = 4;
        constexpr int rounds = 40;
        // Threads count wrong reads here and the main thread checks the total, since a failing
        // QCOMPARE inside a lambda would return from that lambda only.
        std::atomic<int> badReads{0};
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // Each writer has its own section and its own flag name, so the final values can be
            // predicted whatever the interleaving, while all of them still compete for the Meeting
            // section and the file.
            threads.emplace_back([this, w] {
                for (int r = 0; r < rounds; ++r) {
                    const QString key = QStringLiteral("T%1/k%2").arg(w).arg(r % 5);
                    config->setValue(key, QStringLiteral("w%1-r%2").arg(w).arg(r));
                    // Only k0 is ever removed. It is last set in round 35 and removed in that same
                    // round, so the final check starts at k1.
                    if (r % 7 == 0)
                        config->remove(QStringLiteral("T%1/k0").arg(w));
                    config->setBoolValue(QStringLiteral("Meeting/flag%1").arg(w), r % 2 == 0);
                }
            });
        }
        for (int rd = 0; rd < 3; ++rd) {
            threads.emplace_back([this, &badReads, &done] {
                while (!done.load()) {
                    for (int w = 0; w < writers; ++w) {
                        const QString v = config->value(QStringLiteral("T%1/k1").arg(w));
                        // Empty is a valid answer until the writer has stored k1 for the first
                        // time.
                        if (!v.isEmpty() && !v.startsWith(QStringLiteral("w%1-r").arg(w)))
                            ++badReads;
                        // The answer depends on timing and is ignored; the call is there to read
                        // during the writes.
                        config->exists(QStringLiteral("T%1/k2").arg(w));
                        if (!config->value(QStringLiteral("Nowhere/x")).isEmpty() || config->exists(QStringLiteral("T%1/none").arg(w)))
                            ++badReads;
                    }
                    QStringList sections;
                    config->downloadSections(&sections);
                }
            });
        }
        // The writers were added first, so they hold the first four places. They must finish
        // before done is set, which keeps the readers running during all the writes; joining a
        // reader earlier would wait forever.
        for (int w = 0; w < writers; ++w)
            threads[w].join();
        done = true;
        for (size_t i = writers; i < threads.size(); ++i)
            threads[i].join();

        QCOMPARE(badReads.load(), 0);
        IniParser reader;
        QCOMPARE(reader.load(path), 0);
        for (int w = 0; w < writers; ++w) {
            for (int k = 1; k < 5; ++k) {
                QByteArray v;
                // With 40 rounds, k1 of writer 0 must hold "w0-r36" and k4 "w0-r39".
                QCOMPARE(reader.value(QByteArray("T") + QByteArray::number(w), "k" + QByteArray::number(k), &v), 0);
                // The last round that wrote k: the highest r < rounds with r % 5 == k.
                QCOMPARE(v, "w" + QByteArray::number(w) + "-r" + QByteArray::number(rounds - 5 + k));
            }
            QByteArray flag;
            QCOMPARE(reader.value("Meeting", "flag" + QByteArray::number(w), &flag), 0);
            // The last round is 39, an odd number, so the flag ends as false.
            QCOMPARE(flag, QByteArray("false"));
        }
    }
};

// Provides a main() with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_settings_configfile.moc"
