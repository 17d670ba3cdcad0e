#pragma once

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QHBoxLayout;
class QPushButton;
class QStringListModel;

// Search field with a search button at its right end and a completer over the words searched before.
class SearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchEdit(QWidget* parent = nullptr);

    void setIcon(const QString& path);
    QStringList words() const { return m_words; }
    QPushButton* searchButton() const { return m_button; }
    QCompleter* wordCompleter() const { return m_completer; }

public slots:
    void editingFinishedslot();
    void rmtextall();
    void search();

private:
    QStringList m_words;
    QStringListModel* m_model = nullptr;
    QCompleter* m_completer = nullptr;
    QPushButton* m_button = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QString m_iconPath = QStringLiteral(":/res/main/meet/meet_plan/search.png");
};
