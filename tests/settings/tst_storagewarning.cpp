// What the user is shown when his data cannot be kept: a settings file that cannot be written is named
// in one box however often a save fails, and a data folder where nothing can be written is named in a
// box at start (the start-up steps run before the box's owner is made, as in the program).
#include "AppDataLocation.h"
#include "ConfigFile.h"
#include "Main/MainUtils.h"
#include "Main/StorageWarning.h"
#include "TestEnv.h"
#include "TestWaits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {
QList<QWidget*> shownBoxes()
{
    QList<QWidget*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("storageWarning") && widget->isVisible())
            boxes.append(widget);
    }
    return boxes;
}

QString textOf(QWidget* box)
{
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>())
        texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

// As the user does: its button (the box hides, then deletes itself).
void dismiss(QWidget* box)
{
    auto* button = box->findChild<QPushButton*>(QStringLiteral("pushButton_right"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!box->isVisible());
}

// Makes `path` a plain file, so that nothing can be made below it (also for root, unlike modes).
void block(const QString& path)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
}

class TestStorageWarning : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageWarning> m_warning;

private slots:
    void initTestCase() { TestEnv::prepare(); }

    void cleanup()
    {
        for (QWidget* box : shownBoxes())
            dismiss(box);
        m_warning.reset();
    }

    void settingsNotSavedToldOnce()
    {
        m_warning = std::make_unique<StorageWarning>();
        const QString blocked = TestEnv::root() + QStringLiteral("/blocked");
        block(blocked);
        const QString path = blocked + QStringLiteral("/Tessaly.ini");
        ConfigFile::instance()->load(path);
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("bob"));
        ConfigFile::instance()->setValue(QStringLiteral("General/systemtray"), QStringLiteral("false"));

        QTRY_COMPARE_WITH_TIMEOUT(shownBoxes().size(), 1, TestWaits::kEventMs);
        const QString text = textOf(shownBoxes().first());
        QVERIFY2(text.contains(StorageWarning::title(StorageProblems::SettingsNotSaved)), qPrintable(text));
        QVERIFY2(text.contains(path), qPrintable(text));
        // A later failure is not told again.
        dismiss(shownBoxes().first());
        ConfigFile::instance()->setValue(QStringLiteral("General/login_name"), QStringLiteral("carol"));
        QCoreApplication::processEvents(); // a queued announcement would open its box here
        QVERIFY(shownBoxes().isEmpty());
    }

    void unwritableDataFolderToldAtStart()
    {
        block(appDataLocation());
        prepareDataFolders();
        m_warning = std::make_unique<StorageWarning>();

        QTRY_COMPARE_WITH_TIMEOUT(shownBoxes().size(), 1, TestWaits::kEventMs);
        const QString text = textOf(shownBoxes().first());
        QVERIFY2(text.contains(StorageWarning::title(StorageProblems::FolderUnwritable)), qPrintable(text));
        QVERIFY2(text.contains(appDataLocation()), qPrintable(text));
    }
};

QTEST_MAIN(TestStorageWarning)
#include "tst_storagewarning.moc"
