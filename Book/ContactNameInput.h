#pragma once

class QLineEdit;

// The input rules of a contact's name on the edit pages: Chinese characters (U+4E00 to U+9FA5), ASCII
// letters, digits and white space, at most 30 characters, with the clear button.
class ContactNameInput
{
public:
    static constexpr int kMaxLength = 30;
    // The rules with another length limit (a group's name takes fewer characters).
    static void apply(QLineEdit* edit, int maxLength = kMaxLength);
};
