/*
 * A line edit that carries its own button and suggests words from a growing list. Text accepted
 * when editing finishes goes into m_words and from there through m_model to the completer, so it
 * is offered the next time. The list lives in memory and starts anew with each field.
 */
#include "Tools/widgets/SearchEdit.h"

#include "Tools/util/AppResources.h"

#include <QCompleter>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStringListModel>

SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent)
{
    initAppResources();
    m_words = QStringList{QStringLiteral("例会"), QStringLiteral("周会"), QStringLiteral("评审会")};
    // Owned through their Qt parent (the field), so they go with it.
    m_model = new QStringListModel(m_words, this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(m_completer);

    m_button = new QPushButton(this);
    m_button->setFixedSize(20, 20);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setToolTip(tr("搜索"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch();
    m_layout->addWidget(m_button);
    // Needs m_button, which setIcon styles, so it comes after the button is created.
    setIcon(m_iconPath);
    setPlaceholderText(tr("输入会议名称或ID"));
    setStyleSheet(QStringLiteral("border-radius:4px;font-size:14px; border:1px solid rgba(142,152,180,0.5000);"
                                 "padding:7px;"));
    // Qt emits editingFinished on Return and also when the field loses focus, so merely leaving
    // the field can add its text.
    connect(this, &QLineEdit::editingFinished, this, &SearchEdit::editingFinishedslot);
    connect(m_button, &QPushButton::clicked, this, &SearchEdit::search);
}

void SearchEdit::setIcon(const QString& path)
{
    m_iconPath = path;
    m_button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1);background:transparent;}"
                                           "        QPushButton:hover{border-image:url(%1);}"
                                           "        QPushButton:pressed{border-image:url(%1);}")
                                .arg(path));
}

void SearchEdit::editingFinishedslot()
{
    // Case is ignored here as in the completer: after "Abc", a typed "ABC" adds nothing.
    const QString current = text();
    if (current.isEmpty() || m_words.contains(current, Qt::CaseInsensitive))
        return;
    m_words.append(current);
    // The model keeps its own copy of the list, so an append to m_words reaches the completer only
    // through this call.
    m_model->setStringList(m_words);
}

void SearchEdit::rmtextall() { clear(); }

// The search itself is left to the page that owns the field.
void SearchEdit::search() {}
