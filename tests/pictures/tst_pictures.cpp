// Every picture that a resource file names, read back through the resource system as the pages read it.
#include "Tools/util/AppResources.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

struct Named
{
    QString qrc;
    QString path; // as the code names it, ":/res/..."
};

// The pictures of every res/*.qrc, under the names (aliases) the pages use.
QVector<Named> namedPictures()
{
    QVector<Named> out;
    const QDir res(QStringLiteral(TESSALY_RES_DIR));
    for (const QString& name : res.entryList({QStringLiteral("*.qrc")}, QDir::Files, QDir::Name)) {
        QFile file(res.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("unreadable resource file %s", qPrintable(name));
        QXmlStreamReader xml(&file);
        QString prefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("qresource")) {
                prefix = xml.attributes().value(QStringLiteral("prefix")).toString();
                if (!prefix.endsWith(QLatin1Char('/')))
                    prefix += QLatin1Char('/');
            } else if (xml.name() == QLatin1String("file")) {
                const QString alias = xml.attributes().value(QStringLiteral("alias")).toString();
                const QString text = xml.readElementText().trimmed();
                const QString path = alias.isEmpty() ? text : alias;
                if (path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String(".gif")))
                    out.append({name, QLatin1Char(':') + prefix + path});
            }
        }
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(name), qPrintable(xml.errorString()));
    }
    return out;
}

QString atTwo(const QString& path)
{
    return path.left(path.size() - 4) + QStringLiteral("@2x") + path.right(4);
}

// A drawn picture has shades (antialiased edges, gradients) or a shape cut out of a clear ground.
bool isDrawn(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    bool clear = false;
    bool opaque = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            colours.insert(line[x]);
            clear = clear || qAlpha(line[x]) == 0;
            opaque = opaque || qAlpha(line[x]) == 255;
        }
        if (colours.size() > 3 || (clear && opaque))
            return true;
    }
    return false;
}

} // namespace

class tst_pictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initAppResources();
        QVERIFY(namedPictures().size() > 100);
    }

    void loadsAndIsDrawn_data()
    {
        QTest::addColumn<QString>("path");
        for (const Named& n : namedPictures())
            QTest::newRow(qPrintable(n.qrc + QLatin1Char(' ') + n.path)) << n.path;
    }
    void loadsAndIsDrawn()
    {
        QFETCH(QString, path);
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(path + QStringLiteral(": ") + reader.errorString()));
        QVERIFY2(isDrawn(image), qPrintable(path + QStringLiteral(" is one flat colour")));
        if (path.endsWith(QLatin1String(".gif"))) {
            QMovie movie(path);
            QVERIFY(movie.isValid());
            QVERIFY2(movie.frameCount() >= 3, qPrintable(QString::number(movie.frameCount())));
            QVector<QImage> frames;
            for (int i = 0; i < movie.frameCount(); ++i) {
                QVERIFY(movie.jumpToFrame(i));
                const QImage frame = movie.currentImage().convertToFormat(QImage::Format_ARGB32);
                if (std::find(frames.cbegin(), frames.cend(), frame) == frames.cend())
                    frames.append(frame);
            }
            QVERIFY2(frames.size() >= 3, "the frames of an animation move");
        }
        // The double-density copy, where there is one, is the same picture at twice the size.
        if (QFile::exists(atTwo(path)) && !path.contains(QLatin1String("@2x"))) {
            const QImage big(atTwo(path));
            QVERIFY(!big.isNull());
            QCOMPARE(big.size(), image.size() * 2);
        }
    }

    // Every picture path that the program's code, forms and style sheets name is in the resources.
    void namedByCodeExists()
    {
        const QDir root(QStringLiteral(TESSALY_RES_DIR "/.."));
        const QRegularExpression named(QStringLiteral(":/[A-Za-z0-9_./@-]+\\.(png|gif)"));
        int seen = 0;
        QStringList missing;
        QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui"), QStringLiteral("*.qss")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = root.relativeFilePath(file);
            if (relative.startsWith(QLatin1String("tests/")) || relative.startsWith(QLatin1String("build")))
                continue;
            QFile source(file);
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(source.readAll());
            for (auto m = named.globalMatch(text); m.hasNext();) {
                const QString path = m.next().captured(0);
                ++seen;
                if (!QFile::exists(path))
                    missing << relative + QStringLiteral(": ") + path;
            }
        }
        QVERIFY(seen > 50);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // On a double-density screen (the test runs at scale 2) Qt takes the @2x file for an icon and for a
    // style sheet picture named by its plain path.
    void doubleDensityPicked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("entry button") << QStringLiteral(":/res/main/meet/joinmeet_hover.png") << QSize(84, 84);
        QTest::newRow("notice close") << QStringLiteral(":/res/main/closeAnnounce.png") << QSize(16, 16);
        QTest::newRow("booking arrow") << QStringLiteral(":/res/main/meet/plan_arrow/pressed.png") << QSize(20, 20);
        QTest::newRow("checkbox") << QStringLiteral(":/res/tools/checkbox/checked_disable.png") << QSize(16, 16);
    }
    void doubleDensityPicked()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        const QPixmap pixmap = QIcon(path).pixmap(size);
        QCOMPARE(pixmap.size(), size * 2);
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // The pixmap is the @2x file itself (compared premultiplied, as a pixmap keeps it), not the 1x one scaled.
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 QImage(atTwo(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // States differ: hover, pressed and disabled are not the normal picture again.
    void statesDiffer_data()
    {
        QTest::addColumn<QStringList>("paths");
        const QString meet = QStringLiteral(":/res/main/meet/");
        for (const QString& entry : {QStringLiteral("joinmeet"), QStringLiteral("fastmeet"), QStringLiteral("book"),
                                     QStringLiteral("contact")}) {
            QStringList states{meet + entry + QStringLiteral(".png"), meet + entry + QStringLiteral("_hover.png"),
                               meet + entry + QStringLiteral("_check.png")};
            if (entry == QLatin1String("contact"))
                states << meet + QStringLiteral("contact_dis.png");
            else if (entry != QLatin1String("book"))
                states << meet + entry + QStringLiteral("_disable.png");
            QTest::newRow(qPrintable(entry)) << states;
        }
        QTest::newRow("booking arrow") << QStringList{meet + QStringLiteral("plan_arrow/out.png"), meet + QStringLiteral("plan_arrow/in.png"),
                                                      meet + QStringLiteral("plan_arrow/pressed.png")};
        QTest::newRow("checkbox") << QStringList{QStringLiteral(":/res/tools/checkbox/uncheck.png"), QStringLiteral(":/res/tools/checkbox/checked.png"),
                                                 QStringLiteral(":/res/tools/checkbox/uncheck_disable.png"),
                                                 QStringLiteral(":/res/tools/checkbox/checked_disable.png")};
    }
    void statesDiffer()
    {
        QFETCH(QStringList, paths);
        QVector<QImage> seen;
        for (const QString& p : paths) {
            const QImage image = QImage(p).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!image.isNull(), qPrintable(p));
            for (const QImage& other : seen)
                QVERIFY2(image != other, qPrintable(p + QStringLiteral(" repeats another state")));
            seen.append(image);
        }
    }

    // A button's picture draws the symbol of what the button does: its shape (the alpha of each pixel, the
    // colour aside) is that of a picture drawn from the same symbol, and not that of one drawn from another.
    void drawsItsAction_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sameSymbol");
        QTest::addColumn<QString>("otherSymbol");
        // The agenda rows' copy-invitation button: a copy symbol, never the pencil of "edit".
        QTest::newRow("copy invitation") << ":/res/newui/edit.png" << ":/res/video/copy.png" << ":/res/settings/myinfo/edit.png";
    }
    void drawsItsAction()
    {
        QFETCH(QString, path);
        QFETCH(QString, sameSymbol);
        QFETCH(QString, otherSymbol);
        const auto shape = [](const QString& p) {
            const QImage image = QImage(p).convertToFormat(QImage::Format_ARGB32);
            return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_Alpha8);
        };
        const QImage picture = shape(path);
        QVERIFY2(!picture.isNull(), qPrintable(path));
        QCOMPARE(picture, shape(sameSymbol));
        QVERIFY(picture != shape(otherSymbol));
    }
};

int main(int argc, char** argv)
{
    // A double-density screen, with the program's own settings for it, so that the @2x lookup is what the
    // pages get.
    qputenv("QT_SCALE_FACTOR", "2");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    tst_pictures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pictures.moc"
