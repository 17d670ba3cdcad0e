// The pictures of widgets that are made on every page visit (list rows, the recordings' search box).
// Each such widget that carried an `image: url(…)` rule in its own style sheet, or made its own QIcon of
// the file, decoded a copy of the picture, and drawing it filed a pixmap under that copy's key in Qt's
// global pixmap cache, where it stayed after the widget was gone: about 58 KB for every visit of the
// meeting space and 47 KB for the address book. The rows show their pictures through one shared image
// per file; these tests count the pictures that are not shared, which must stay none.
#include "Book/ItemContact.h"
#include "Meet/ItemBegain.h"
#include "Meet/ItemEnd.h"
#include "Meet/ItemProgress.h"
#include "Record/ItemRecordIcon.h"
#include "Record/RecordIVideoItem.h"
#include "Record/VideoFileRecord.h"
#include "TestEnv.h"
#include "Tools/widgets/ImageLabel.h"
#include "Tools/widgets/LineEditWithIcon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using RowMaker = std::function<QWidget*(QWidget* parent)>;
Q_DECLARE_METATYPE(RowMaker)

class TstRowPictures : public QObject
{
    Q_OBJECT
private:
    // Pictures the shown widgets of the tree decode for themselves: `image` rules in their own style
    // sheets (a hidden widget's rule is never applied).
    static QStringList ownPictures(QWidget* root)
    {
        QStringList found;
        QList<QWidget*> all = root->findChildren<QWidget*>();
        all.prepend(root);
        for (QWidget* w : all) {
            const QString style = w->styleSheet();
            if (w->isVisible() && style.contains(QRegularExpression(QStringLiteral("(^|[^-])image\\s*:"))))
                found << w->objectName() + QStringLiteral(" style sheet");
        }
        return found;
    }

private slots:
    void initTestCase() { TestEnv::prepare(); }

    // Two of each, shown: none of their widgets has an `image` rule of its own, and every picture label
    // of the second draws from the same decoded image as the first's.
    void rowsShareTheirPictures_data()
    {
        QTest::addColumn<RowMaker>("make");
        QTest::newRow("address book contact") << RowMaker([](QWidget* p) -> QWidget* { return new ItemContact(p); });
        QTest::newRow("history meeting") << RowMaker([](QWidget* p) -> QWidget* { return new ItemEnd(p, nullptr); });
        QTest::newRow("agenda meeting") << RowMaker([](QWidget* p) -> QWidget* { return new ItemBegain(p); });
        QTest::newRow("agenda meeting under way") << RowMaker([](QWidget* p) -> QWidget* { return new ItemProgress(p); });
        QTest::newRow("recording thumbnail") << RowMaker([](QWidget* p) -> QWidget* { return new ItemRecordIcon(false, p); });
        QTest::newRow("recording being made") << RowMaker([](QWidget* p) -> QWidget* { return new ItemRecordIcon(true, p); });
        QTest::newRow("recording file") << RowMaker([](QWidget* p) -> QWidget* { return new RecordIVideoItem(VideoFileRecord(), p); });
        QTest::newRow("search box") << RowMaker([](QWidget* p) -> QWidget* {
            auto* box = new LineEditWithIcon(p);
            box->setIcon(QStringLiteral(":/res/main/meet/meet_plan/search.png"));
            return box;
        });
    }
    void rowsShareTheirPictures()
    {
        QFETCH(RowMaker, make);
        QWidget host;
        host.resize(900, 300);
        QWidget* first = make(&host);
        QWidget* second = make(&host);
        host.show();
        first->show();
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();

        QCOMPARE(ownPictures(first), QStringList());
        QCOMPARE(ownPictures(second), QStringList());

        const QList<ImageLabel*> a = first->findChildren<ImageLabel*>();
        const QList<ImageLabel*> b = second->findChildren<ImageLabel*>();
        QCOMPARE(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i) {
            QVERIFY(!a[i]->imagePath().isEmpty());
            QCOMPARE(ImageLabel::sharedImage(a[i]->imagePath()).cacheKey(), ImageLabel::sharedImage(b[i]->imagePath()).cacheKey());
        }
        const QList<QAbstractButton*> buttonsA = first->findChildren<QAbstractButton*>();
        const QList<QAbstractButton*> buttonsB = second->findChildren<QAbstractButton*>();
        for (int i = 0; i < buttonsA.size(); ++i) {
            if (!buttonsA[i]->icon().isNull())
                QCOMPARE(buttonsA[i]->icon().cacheKey(), buttonsB[i]->icon().cacheKey());
        }
    }

    // The label draws its picture where and as Qt's own style sheet rule draws it: centred, scaled down
    // to fit and never up.
    void drawsLikeAStyleSheetImage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("same size") << QStringLiteral(":/res/main/addrBook/head.png") << QSize(32, 32);
        QTest::newRow("larger label: centred") << QStringLiteral(":/res/main/record/record_item_icon.png") << QSize(112, 63);
        QTest::newRow("smaller label: scaled down") << QStringLiteral(":/res/main/meet/meet_plan/nodata.png") << QSize(60, 40);
    }
    void drawsLikeAStyleSheetImage()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QLabel styled;
        styled.setStyleSheet(QStringLiteral("image: url(%1);").arg(path));
        styled.setFixedSize(size);
        ImageLabel label;
        label.setImagePath(path);
        label.setFixedSize(size);
        const QImage expected = styled.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 || qAbs(qBlue(a) - qBlue(b)) > 8
                    || qAbs(qAlpha(a) - qAlpha(b)) > 8)
                    ++differing;
            }
        }
        QCOMPARE(differing, 0);
        QVERIFY(drawn != QImage(drawn.size(), drawn.format()));
    }
};

QTEST_MAIN(TstRowPictures)
#include "tst_rowpictures.moc"
