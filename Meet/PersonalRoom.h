#pragma once

class QLabel;
class QString;
class QWidget;

// The personal-room choice of a meeting form (the booking form, the quick meeting): beside its check box
// the user's personal meeting number and a button that copies it.
class PersonalRoom
{
public:
    // Ticked: the user's personal number and its copy button show; unticked: both hide.
    static void showNumber(bool personal, QLabel* number, QWidget* copyButton);
    // A new form: the number is cleared and hidden with its copy button.
    static void clearNumber(QLabel* number, QWidget* copyButton);
    // Copies the shown number to the clipboard and says so in a toast over `over`.
    static void copyNumber(const QLabel* number, const QString& toast, QWidget* over);
};
