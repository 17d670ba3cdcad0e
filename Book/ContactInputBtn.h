#pragma once

#include "Tools/widgets/MDialogBase.h"

#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class ContactInputBtn;
}
class QLineEdit;

// A small window-modal dialog asking for one line of text (a group name). The opener sets title, text,
// validator and length limit and acts on the text it receives; the dialog deletes itself when it closes.
class ContactInputBtn : public MDialogBase
{
    Q_OBJECT
public:
    explicit ContactInputBtn(QWidget* parent = nullptr);
    ~ContactInputBtn() override;

    // Opens the dialog for a name over the shell's window, `parent` its owner (none: a window of its
    // own): `title`, the name `text` to start from, the input rules of a contact's name with at most
    // `maxLength` characters; "确定" hands the text typed to `accepted`.
    static ContactInputBtn* askName(QWidget* parent, const QString& title, const QString& text, int maxLength,
                                    std::function<void(const QString&)> accepted);

    void setTexts(const QString& title, const QString& text);
    QLineEdit* lineEdit() const;

signals:
    void leftBtnSignal(QString text);
    void rightBtnSignal(QString text);

public slots:
    void on_btn_cancel_clicked();
    void on_btn_ok_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followText(const QString& text);

    std::unique_ptr<Ui::ContactInputBtn> ui;
};
