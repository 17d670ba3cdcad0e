/*
 * Lets the user pick one of ten profile pictures and stores its number, 0 to 9. loadProfileIndex
 * takes the number from the settings file, and each picture button passes its own to choose; both
 * update m_index, the checked button and the preview. Only submit writes a choice to the file and
 * tells the home page.
 */
#include "Settings/SettingsProfile.h"
#include "ui_SettingsProfile.h"

#include "ConfigFile.h"
#include "DataCenter.h"
#include "Main/MainWindow.h"
#include "Main/Tessaly.h"

#include <QRegularExpression>

namespace {
const QString kKey = QStringLiteral("General/profile_index");
} // namespace

SettingsProfile::SettingsProfile(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::SettingsProfile>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 408);
    // The position in this list is the picture's number, which setUncheck uses to find the button,
    // so the order must match the numbers in the click slots.
    m_buttons = {ui->profile_btn,   ui->profile_btn_1, ui->profile_btn_2, ui->profile_btn_3, ui->profile_btn_4,
                 ui->profile_btn_5, ui->profile_btn_6, ui->profile_btn_7, ui->profile_btn_8, ui->profile_btn_9};
}

SettingsProfile::~SettingsProfile() = default;

int SettingsProfile::indexOf(const QString& stored)
{
    // The same reading as the home page's avatar, so the dialog marks what the home page shows.
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    // Exactly one digit is accepted: "7" gives 7, while "12" or "x" gives 0. The result is
    // therefore always a valid position in m_buttons.
    return digit.match(stored).hasMatch() ? stored.toInt() : 0;
}

void SettingsProfile::loadProfileIndex()
{
    const QString stored = ConfigFile::instance()->value(kKey);
    if (stored.isEmpty()) {
        m_index = 0;
        ConfigFile::instance()->setValue(kKey, QStringLiteral("0"));
    } else {
        m_index = indexOf(stored);
    }
    setUncheck();
    setPreview();
}

// Clears every button first, so that one alone ends up checked, even after a click toggled one by
// itself. m_index must be within 0 to 9.
void SettingsProfile::setUncheck()
{
    for (QPushButton* button : qAsConst(m_buttons))
        button->setChecked(false);
    m_buttons.at(m_index)->setChecked(true);
}

void SettingsProfile::setPreview()
{
    ui->label->setStyleSheet(QStringLiteral("border-image: url(:/res/settings/myinfo/profile_%1.png)").arg(m_index));
}

// Changes only the dialog; the file keeps the old number until submit.
void SettingsProfile::choose(int index)
{
    m_index = index;
    setUncheck();
    setPreview();
}

void SettingsProfile::on_profile_btn_clicked() { choose(0); }
void SettingsProfile::on_profile_btn_1_clicked() { choose(1); }
void SettingsProfile::on_profile_btn_2_clicked() { choose(2); }
void SettingsProfile::on_profile_btn_3_clicked() { choose(3); }
void SettingsProfile::on_profile_btn_4_clicked() { choose(4); }
void SettingsProfile::on_profile_btn_5_clicked() { choose(5); }
void SettingsProfile::on_profile_btn_6_clicked() { choose(6); }
void SettingsProfile::on_profile_btn_7_clicked() { choose(7); }
void SettingsProfile::on_profile_btn_8_clicked() { choose(8); }
void SettingsProfile::on_profile_btn_9_clicked() { choose(9); }

// Stores nothing, but m_index keeps the abandoned choice until loadProfileIndex reads the file
// again.
void SettingsProfile::on_cancel_clicked() { hide(); }

void SettingsProfile::on_submit_clicked()
{
    // Written first, so the file already holds the new number when the home page updates its
    // avatar. Without a main window or home page, the number is still stored.
    ConfigFile::instance()->setValue(kKey, QString::number(m_index));
    MainWindow* window = DataCenter::instance()->mainWindow.data();
    if (Tessaly* home = window ? window->homePage() : nullptr)
        home->updateAvatar();
    hide();
}
