/*
 * Gives a combo box its own popup view, row delegate and style sheet. The view is set before the
 * delegate, because setItemDelegate() installs it on the current view; an unreadable sheet leaves
 * the default look.
 */
#include "Tools/widgets/ComboBox.h"

#include "Tools/util/AppResources.h"
#include "Tools/widgets/StyledItemDelegate.h"

#include <QFile>
#include <QListView>

ComboBox::ComboBox(QWidget* parent) : WheelIgnoredComboBox(parent)
{
    initAppResources();
    setView(new QListView(this));
    m_delegate = new StyledItemDelegate(this);
    setItemDelegate(m_delegate);
    QFile sheet(QStringLiteral(":/qss/combobox.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

void ComboBox::setCurrentItemColor(const QColor& colour) { m_delegate->setHighlightColor(colour); }

void ComboBox::setCurrentItemIndent(int blanks) { m_delegate->setIndent(blanks); }
