/*
 * Reads each .qrc file of the res folder as XML and checks that the files it lists exist under
 * their resource paths. Each collection is a row of its own, so a failure names the .qrc
 * concerned.
 */
#include "Tools/util/AppResources.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

// Every resource collection of res/ must be reachable once initAppResources has run: the program's
// code lives in static libraries, where an unregistered collection is silently missing.
class tst_AppResources : public QObject
{
    Q_OBJECT
private slots:
    void everyCollectionIsRegistered_data()
    {
        QTest::addColumn<QString>("collection");
        const QDir res(QStringLiteral(TESSALY_TEST_DIR "/../../res"));
        const QStringList files = res.entryList({QStringLiteral("*.qrc")}, QDir::Files, QDir::Name);
        // A wrong folder fails here rather than leaving no collections to check.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << res.filePath(name);
    }

    void everyCollectionIsRegistered()
    {
        QFETCH(QString, collection);
        initAppResources();
        QFile file(collection);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString prefix;
        int checked = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("qresource"))
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
            if (xml.name() != QLatin1String("file"))
                continue;
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            // An alias replaces the file's own path in the resource name.
            const QString entry = alias.isEmpty() ? xml.readElementText() : alias;
            // Exactly one slash joins prefix and entry: prefix "/img" with "a.png" gives
            // ":/img/a.png", and "/" or no prefix gives ":/a.png".
            QString path = prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/');
            path = QLatin1Char(':') + path + entry;
            QVERIFY2(QFile::exists(path), qPrintable(path));
            ++checked;
        }
        // The loop also ends on malformed XML, so without this check a file read only halfway
        // would pass.
        QVERIFY(!xml.hasError());
        QVERIFY(checked > 0);
    }
};

QTEST_GUILESS_MAIN(tst_AppResources)
#include "tst_appresources.moc"
