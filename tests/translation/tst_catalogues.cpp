// Every text of the code has a finished translation in the English and traditional-Chinese catalogues.
// The texts of the code are what Qt's lupdate finds (through scripts/lupdate, the same command that
// refreshes the catalogues); a fixture shows that the check catches what it must.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// One catalogue message: its context, source text and disambiguation, and whether it is translated.
struct Message
{
    QString context;
    QString source;
    QString comment;
    bool finished = false;

    QString key() const
    {
        return context + QStringLiteral(" | ") + source + (comment.isEmpty() ? QString() : QStringLiteral(" (") + comment + QLatin1Char(')'));
    }
};

// Finished: no type mark (unfinished, vanished, obsolete) and a text in every form.
QList<Message> readCatalogue(const QString& path, QString* error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            current = Message();
            current.context = context;
        } else if (name == QLatin1String("source")) {
            current.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            current.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const bool marked = !xml.attributes().value(QLatin1String("type")).isEmpty();
            bool filled = true;
            bool plural = false;
            QString text;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("translation")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    plural = true;
                    filled = filled && !xml.readElementText().isEmpty();
                } else if (xml.isCharacters()) {
                    text += xml.text();
                }
            }
            current.finished = !marked && (plural ? filled : !text.isEmpty());
            messages.append(current);
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

// The texts of `code` that `catalogue` does not translate with a finished translation.
QStringList untranslated(const QList<Message>& code, const QList<Message>& catalogue)
{
    QMap<QString, bool> finished;
    for (const Message& m : catalogue)
        finished[m.key()] = m.finished;
    QStringList missing;
    for (const Message& m : code) {
        if (!finished.value(m.key(), false))
            missing.append(m.key());
    }
    missing.sort();
    return missing;
}

// Runs a program that writes a fresh catalogue of the code's texts into `out` and reads it back.
QList<Message> codeTexts(const QString& program, const QStringList& arguments, const QString& out, QString* error)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LUPDATE"), QStringLiteral(TESSALY_LUPDATE));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAll());
        return {};
    }
    return readCatalogue(out, error);
}

const QString kRoot = QStringLiteral(TESSALY_SOURCE_DIR);
}

class TestCatalogues : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QList<Message> m_code;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString out = m_dir.filePath(QStringLiteral("code.ts"));
        QString error;
        m_code = codeTexts(QStringLiteral("bash"), {kRoot + QStringLiteral("/scripts/lupdate"), out}, out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The request layer's and the session object's texts are among them.
        QStringList keys;
        for (const Message& m : m_code)
            keys.append(m.key());
        QVERIFY(keys.contains(QStringLiteral("HttpRequrest | 确定")));
        QVERIFY(keys.contains(QStringLiteral("Downloader | 下载成功完成")));
        QVERIFY(keys.contains(QStringLiteral("TipsWidgetClass | 取消"))); // a form text
    }

    void everyTextTranslated_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("English") << "Tessaly_en_US.ts";
        QTest::newRow("traditional Chinese") << "Tessaly_zh_TC.ts";
    }
    void everyTextTranslated()
    {
        QFETCH(QString, catalogue);
        QString error;
        const QList<Message> messages = readCatalogue(kRoot + QStringLiteral("/res/translations/") + catalogue, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList missing = untranslated(m_code, messages);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no finished translation (run scripts/lupdate, then translate):\n  ")
                                               + missing.join(QStringLiteral("\n  "))));
    }

    // The check on a small fixture: what lupdate finds in a source file and a form, against a catalogue
    // that translates some of it. A kept source text counts as translated; an empty or unfinished one,
    // a missing one and one without its disambiguation do not.
    void untranslatedTextFails()
    {
        const QString out = m_dir.filePath(QStringLiteral("fixture.ts"));
        QString error;
        const QList<Message> code = codeTexts(QStringLiteral(TESSALY_LUPDATE),
                                              {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                                               QStringLiteral(TESSALY_TEST_DIR "/fixture"), QStringLiteral("-ts"), out},
                                              out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(code.size(), 8);
        const QList<Message> catalogue = readCatalogue(QStringLiteral(TESSALY_TEST_DIR "/fixture/sample_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(untranslated(code, catalogue),
                 (QStringList{QStringLiteral("Other | 未完成"), QStringLiteral("Sample | 未翻译"), QStringLiteral("Sample | 确定 (dialog button)"),
                              QStringLiteral("Sample | 空译文"), QStringLiteral("SampleForm | 表单未译")}));
    }
};

QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
