#pragma once

#include <QDialog>
#include <QPushButton>
#include <QVector>

#include <memory>

namespace Ui {
class SettingsProfile;
}

// The avatar choice: one of ten built-in pictures, kept only in the settings file ("General/profile_index")
// and drawn on the home page's avatar button once confirmed.
class SettingsProfile : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsProfile(QWidget* parent = nullptr);
    ~SettingsProfile() override;

    // Marks the stored choice; a missing setting stores "0" at once.
    void loadProfileIndex();
    int index() const { return m_index; }
    // The stored text as an avatar: a single digit 0-9, anything else 0 (the file can be edited by hand).
    static int indexOf(const QString& stored);

public slots:
    void setUncheck();
    void setPreview();

private slots:
    void on_profile_btn_clicked();
    void on_profile_btn_1_clicked();
    void on_profile_btn_2_clicked();
    void on_profile_btn_3_clicked();
    void on_profile_btn_4_clicked();
    void on_profile_btn_5_clicked();
    void on_profile_btn_6_clicked();
    void on_profile_btn_7_clicked();
    void on_profile_btn_8_clicked();
    void on_profile_btn_9_clicked();
    void on_cancel_clicked();
    void on_submit_clicked();

private:
    void choose(int index);

    std::unique_ptr<Ui::SettingsProfile> ui;
    int m_index = 0;
    QVector<QPushButton*> m_buttons; // in index order, children of the form
};
