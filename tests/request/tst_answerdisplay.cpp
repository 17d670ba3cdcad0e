// The request layer shows the user what goes wrong, and asks where a download goes, only through the
// installed display: with a recording display in place of the widget kit's, every failure box, toast and
// save question reaches it and no widget of the kit opens.
#include "RequestTestService.h"
#include "StaticFiles.h"
#include "TestWaits.h"
#include "Tools/net/AnswerDisplay.h"
#include "Tools/net/AnswerFailure.h"
#include "Tools/net/Downloader.h"
#include "Tools/net/HttpAnswer.h"
#include "Tools/net/HttpRequrest.h"
#include "Tools/net/RequestOptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
const QString kPath = QStringLiteral("/middle/test/display");

// One thing the request layer asked the display for.
struct Shown
{
    // showKeyedBox records a further form, "keyed:" followed by the key. No row expects it, so a
    // keyed box that turns up fails the comparison of kinds.
    QString kind; // "box", "toast" or "save"
    // For a save question this holds the suggested path, and `title` holds the dialog's caption.
    QString text;
    QString title;
    QString button;
    // Null in two cases: the caller passed no parent, or the call has none to pass, as with the
    // keyed box and the save question.
    QWidget* parent = nullptr;
};

// Stands in for the user interface: every call is noted and returns at once, so no dialog waits
// for a click. The tests then read `shown` in the order of the calls.
class RecordingDisplay : public AnswerDisplay
{
public:
    // Not shown by the tests. Its address is what counts, as it tells a message opened over the
    // host window from one without a parent.
    QWidget host;
    QList<Shown> shown;
    // The answer to the save question. It has to be set before the download starts.
    QString savePath;

    QWidget* hostWindow() override { return &host; }
    void showBox(const QString& text, const QString& title, const QString& button, QWidget* parent) override
    {
        shown.append({QStringLiteral("box"), text, title, button, parent});
    }
    // The callback is dropped, since no button is ever pressed here; whatever waits for the choice
    // does not go on.
    void showKeyedBox(const QString& key, const QString& text, const QString& button, std::function<void(int)>) override
    {
        shown.append({QStringLiteral("keyed:") + key, text, QString(), button, nullptr});
    }
    void showToast(const QString& text, QWidget* parent) override
    {
        shown.append({QStringLiteral("toast"), text, QString(), QString(), parent});
    }
    QString chooseSavePath(const QString& caption, const QString& suggestedPath) override
    {
        shown.append({QStringLiteral("save"), suggestedPath, caption, QString(), nullptr});
        return savePath;
    }
};

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }
} // namespace

// The display in use is shared by the whole process, so the fixture swaps its own in once and puts
// the earlier one back at the end.
class TstAnswerDisplay : public QObject
{
    Q_OBJECT
private:
    RequestTestService m_service;
    RecordingDisplay m_display;
    // The display found at the start, kept to be restored; the fixture does not delete it.
    AnswerDisplay* m_widgetDisplay = nullptr;

    // A toast counts even while hidden, because toasts() looks at the type of the top-level
    // widgets and not at their visibility.
    static bool kitWidgetOpen()
    {
        return !ShownToUser::toasts().isEmpty() || ShownToUser::openBox() != nullptr;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.startSession(&error), qPrintable(error));
        // The widget kit installed its display when the application object was made.
        m_widgetDisplay = AnswerDisplay::current();
        // Checked before the swap, since afterwards current() would no longer lead to the kit's
        // display.
        QVERIFY(m_widgetDisplay);
        AnswerDisplay::install(&m_display);
    }

    // m_display is a member and goes with the fixture, so it must not stay installed beyond it.
    void cleanupTestCase() { AnswerDisplay::install(m_widgetDisplay); }

    // Runs before each data row too. failures() expects exactly one entry, and one left by the row
    // before would break that count.
    void init()
    {
        m_display.shown.clear();
        m_service.service.clearScripts();
    }

    // What the request layer tells by itself, and what a page's failure steps show.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("quiet");      // the request hides its failures
        QTest::addColumn<QString>("step");    // the page's AnswerFailure step, or none
        QTest::addColumn<QString>("kind");    // what the display was asked for; empty: nothing
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("overHost");   // opens over the display's host window, else on its own

        const QString serviceDown = QStringLiteral("很抱歉，服务暂时无法响应，请您稍后重试，若问题持续敬请联系客服");
        // A refusal comes under HTTP 200 and is told by its body. The request layer shows nothing
        // for it, so the message in these rows comes from the page's step.
        const QByteArray refusal = json(QJsonObject{{"code", "E3001"}, {"msg", "会议不存在"}});
        const QString refused = QStringLiteral("会议不存在");

        QTest::newRow("403, the request layer's toast") << 403 << QByteArray("{}") << false << QString() << "toast"
                                                        << serviceDown << QString() << false;
        QTest::newRow("404, the request layer's toast") << 404 << QByteArray("{}") << false << QString() << "toast"
                                                        << serviceDown << QString() << false;
        // Status 200 is not enough: the request asks for a JSON answer, and a body that is none
        // brings the same toast as a 403.
        QTest::newRow("200, not JSON") << 200 << QByteArray("<html>") << false << QString() << "toast" << serviceDown
                                       << QString() << false;
        QTest::newRow("403, quiet") << 403 << QByteArray("{}") << true << QString() << QString() << QString()
                                    << QString() << false;
        // showBox puts the service's text in the title and leaves the text line empty.
        // showBoxText, in the next row, does the reverse.
        QTest::newRow("refusal, the failure box") << 200 << refusal << false << "showBox" << "box" << QString()
                                                  << refused << true;
        QTest::newRow("refusal, the box with the text line") << 200 << refusal << false << "showBoxText" << "box"
                                                             << refused << QString() << true;
        QTest::newRow("refusal, the toast") << 200 << refusal << false << "showToast" << "toast" << refused
                                            << QString() << true;
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, quiet);
        QFETCH(QString, step);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, overHost);

        m_service.service.script(kPath, ScriptedAnswer::status(status, body));
        HttpRequrest request;
        QList<HttpAnswer> answers;
        // Both signals carry the same four arguments, so one handler collects the answer whichever
        // of them brings it.
        const auto onAnswer = [&answers](int code, QByteArray raw, QString tag, QVariantMap options) {
            answers.append(HttpAnswer(code, raw, tag, options));
        };
        connect(&request, &HttpRequrest::response, this, onAnswer);
        connect(&request, &HttpRequrest::requestFail, this, onAnswer);
        RequestOptions options;
        // A 403 or 404 has to reach the handler as well, or the wait for one answer below would
        // run out in those rows.
        options.statusesToOwner().jsonAnswer();
        if (quiet)
            options.hideFailure();
        request.post(m_service.url(kPath), QJsonObject(), QStringLiteral("TAG"), true, options.release());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, TestWaits::kEventMs);

        if (step == QLatin1String("showBox"))
            QVERIFY(AnswerFailure::showBox(answers.first()));
        else if (step == QLatin1String("showBoxText"))
            QVERIFY(AnswerFailure::showBoxText(answers.first()));
        else if (step == QLatin1String("showToast"))
            QVERIFY(AnswerFailure::showToast(answers.first()));

        if (kind.isEmpty()) {
            QVERIFY(m_display.shown.isEmpty());
        } else {
            // Exactly one: the request layer and the page's step must not both tell the same
            // failure.
            QCOMPARE(m_display.shown.size(), 1);
            const Shown& shown = m_display.shown.first();
            QCOMPARE(shown.kind, kind);
            QCOMPARE(shown.text, text);
            QCOMPARE(shown.title, title);
            if (kind == QLatin1String("box"))
                QCOMPARE(shown.button, QStringLiteral("确认"));
            // The request layer's own toasts pass no parent, while the page's steps open over the
            // display's host window.
            QCOMPARE(shown.parent, overHost ? &m_display.host : nullptr);
        }
        QVERIFY(!kitWidgetOpen());
    }

    // Without a save dialog of its own a download asks the display where it goes, and tells its end there.
    void downloadAsksTheDisplay()
    {
        // Declared before the downloader, so the directory and the saved file are removed after
        // the downloader is gone.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_service.service.files().addFile(QStringLiteral("/files/display.bin"), QByteArray(2000, 'd'));
        m_display.savePath = dir.filePath(QStringLiteral("saved.bin"));
        Downloader downloader;
        downloader.startDownload(QUrl(m_service.url(QStringLiteral("/files/display.bin"))), QStringLiteral("display.bin"));
        // The first entry is the save question and the second the closing toast, so the wait also
        // covers the transfer itself.
        QTRY_COMPARE_WITH_TIMEOUT(m_display.shown.size(), 2, TestWaits::kEventMs);
        QCOMPARE(m_display.shown.at(0).kind, QStringLiteral("save"));
        QCOMPARE(m_display.shown.at(0).title, QStringLiteral("保存文件"));
        QCOMPARE(m_display.shown.at(0).text, QStringLiteral("display.bin"));
        QCOMPARE(m_display.shown.at(1).kind, QStringLiteral("toast"));
        QCOMPARE(m_display.shown.at(1).text, QStringLiteral("下载成功完成"));
        QCOMPARE(m_display.shown.at(1).parent, &m_display.host);
        // The file is looked for at the path the display returned, not at the suggested name, and
        // its 2000 bytes are compared in full.
        QFile saved(m_display.savePath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray(2000, 'd'));
        QVERIFY(!kitWidgetOpen());
    }
};

// The fixture holds a QWidget as a member, so the application object must exist before the fixture
// is made. The macro keeps that order.
QTEST_MAIN(TstAnswerDisplay)
#include "tst_answerdisplay.moc"
