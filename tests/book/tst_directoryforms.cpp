// The two directory forms as uic builds them: object names, sizes, texts, styles of what differs, and
// the page each shows after retranslateUi.
#include "ui_AddrBookMyCompany.h"
#include "ui_BookCompanyGroup.h"

#include <QTest>

#include <functional>
#include <memory>

// Builds one form per data row and compares one property of one object in it. Most expectations
// are written once for both forms with the differing values chosen by a flag; what only one form
// has follows as separate rows.
class TstDirectoryForms : public QObject
{
    Q_OBJECT

    // A fresh page with one of the forms set up.
    static std::unique_ptr<QWidget> build(const QString& form)
    {
        auto page = std::make_unique<QWidget>();
        if (form == QLatin1String("my company")) {
            // The Ui object only holds pointers to what it creates. The widgets become children of
            // the page, so they outlive this block, and the caller's unique_ptr frees them
            // together with the page.
            Ui::AddrBookMyCompanyClass ui;
            ui.setupUi(page.get());
        } else {
            // Any name other than "my company" ends up here, so a misspelled form name in the
            // table tests this form instead of failing at once.
            Ui::BookCompanyGroupClass ui;
            ui.setupUi(page.get());
        }
        return page;
    }

private slots:
    // One row per form and object: whether it exists, and the value of one property.
    void objects_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");
        for (const char* form : {"my company", "enterprise groups"}) {
            // Picks the expected value wherever the two forms differ.
            const bool mine = QByteArray(form) == "my company";
            auto row = [form](const char* object, const char* property, const QVariant& value) {
                // QTestData stores a plain char pointer as QString, which suits the first two
                // columns. The property column is a QByteArray, so that value has to be wrapped or
                // its type would not match the column.
                QTest::addRow("%s: %s.%s", form, object, property) << form << object << QByteArray(property) << value;
            };
            // An empty object name stands for the page itself, see objects().
            row("", "size", mine ? QSize(847, 948) : QSize(675, 640));
            row("", "windowTitle", "AddrBookMyCompany");
            row("label", "text", mine ? "我的公司" : "企业群组");
            row("label", "styleSheet", mine ? "width: 48px;\nheight: 24px;\nfont-size: 16px;\ncolor: #1D2341;\nline-height: 24px;"
                                            : "width: 48px;\nheight: 24px;\nfont-size: 16px;\nfont-weight: 600;\ncolor: #1D2341;\nline-height: 24px;");
            row("widget_2", "maximumSize", QSize(16777215, 80));
            row("company_name", "minimumSize", QSize(623, 30));
            row("company_name", "maximumSize", QSize(623, 16777215));
            row("line", "styleSheet", "width: 674px;\nheight: 1px;\nborder-top: 1px solid rgba(142,152,180,0.2500);");
            row("line_2", "styleSheet", "width: 674px;\nheight: 1px;\nborder-top: 1px solid rgba(142,152,180,0.2500);");
            // The title bar has a different object name in each form: widget_4 with a minimum
            // height of 38 in one, widget_list_title with 20 in the other. The next row checks
            // that the other form's name does not occur.
            row(mine ? "widget_4" : "widget_list_title", "minimumSize", QSize(0, mine ? 38 : 20));
            row(mine ? "widget_list_title" : "widget_4", "exists", false);
            row("label_3", "text", "用户名称");
            row("label_4", "text", "用户号码");
            row("label_2", "minimumSize", QSize(148, 148));
            row("label_2", "styleSheet", "image: url(:/res/main/meet/meet_plan/nodata.png);");
            row("label_5", "text", "暂无人员信息");
            row("stackedWidget", "currentIndex", mine ? 0 : 1);
            // The exact class is compared, so replacing DayList by its base class, or the other
            // way round, fails even if the list looks the same.
            row("listWidget", "className", mine ? "DayList" : "QListWidget");
            // These nine must be there in the first form and missing from the second. The lookup
            // is for QWidget, so a layout that merely carries one of the names would not count as
            // existing.
            for (const char* own : {"pushButton_invite", "verticalLayout_widget_cancel", "pushButton_cancel", "pushButton_leftMargin",
                                    "widget_bottom", "checkBox_all", "label_buddle", "select_count", "pushButton_submit"})
                row(own, "exists", mine);
        }
        QTest::newRow("my company: pushButton_invite.text") << "my company" << "pushButton_invite" << QByteArray("text") << QVariant("一键发会");
        QTest::newRow("my company: pushButton_invite.minimumSize") << "my company" << "pushButton_invite" << QByteArray("minimumSize") << QVariant(QSize(96, 30));
        QTest::newRow("my company: pushButton_cancel.text") << "my company" << "pushButton_cancel" << QByteArray("text") << QVariant("取消");
        QTest::newRow("my company: pushButton_cancel.size") << "my company" << "pushButton_cancel" << QByteArray("maximumSize") << QVariant(QSize(50, 30));
        QTest::newRow("my company: pushButton_leftMargin.minimumSize") << "my company" << "pushButton_leftMargin" << QByteArray("minimumSize")
                                                                       << QVariant(QSize(36, 20));
        QTest::newRow("my company: select_count.text") << "my company" << "select_count" << QByteArray("text") << QVariant("已选择：0");
        QTest::newRow("my company: pushButton_submit.text") << "my company" << "pushButton_submit" << QByteArray("text") << QVariant("确定");
        QTest::newRow("my company: pushButton_submit.size") << "my company" << "pushButton_submit" << QByteArray("maximumSize") << QVariant(QSize(80, 36));
        QTest::newRow("my company: label_buddle.size") << "my company" << "label_buddle" << QByteArray("maximumSize") << QVariant(QSize(16, 16));
        QTest::newRow("my company: checkBox_all.className") << "my company" << "checkBox_all" << QByteArray("className") << QVariant("CheckBox");
        // The style sheet is compared character by character, tabs and line breaks included, so
        // reformatting it in the form breaks this row although the look stays the same.
        QTest::newRow("enterprise groups: listWidget.styleSheet")
            << "enterprise groups" << "listWidget" << QByteArray("styleSheet")
            << QVariant("QListWidget\n{\n\tborder:none;\n\tbackground-color:transparent;\n}\n\nQListWidget::Item:hover\n{\n\tbackground-color:transparent;\n}\n\n"
                        "QListWidget::Item:selected {\n    background-color:transparent;\n}\nQScrollBar:vertical{\nwidth:6px;\nbackground: rgba(142, 152, 180, 0.5000);\n}");
    }

    void objects()
    {
        QFETCH(QString, form);
        QFETCH(QString, object);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        std::unique_ptr<QWidget> page = build(form);
        // findChild searches at any depth and gives null if nothing has that name.
        QWidget* w = object.isEmpty() ? page.get() : page->findChild<QWidget*>(object);
        // Has to come before the null check below, because for this pseudo property a missing
        // object can be the expected result.
        if (property == "exists") {
            QCOMPARE(w != nullptr, expected.toBool());
            return;
        }
        QVERIFY2(w, qPrintable(object));
        // The class name is not a Qt property, so it is read from the meta object; property()
        // would return an invalid value for it.
        if (property == "className") {
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), expected.toString());
            return;
        }
        // An unknown property name gives an invalid variant. Checking that first makes the failure
        // name the property instead of showing a puzzling comparison.
        const QVariant actual = w->property(property.constData());
        QVERIFY2(actual.isValid(), property.constData());
        // Texts are compared as QString, so a mismatch prints both texts; sizes and indexes are
        // compared as variants.
        if (expected.type() == QVariant::String)
            QCOMPARE(actual.toString(), expected.toString());
        else
            QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TstDirectoryForms)
#include "tst_directoryforms.moc"
