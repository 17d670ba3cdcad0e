#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

// QR codes of texts (libqrencode, 8-bit mode, error correction Q, version 2 or higher), drawn with the
// four-module quiet zone and square modules of whole pixels, centred on a white image of the asked size.
class QRCodeGenerator : public QWidget
{
    Q_OBJECT
public:
    explicit QRCodeGenerator(QWidget* parent = nullptr);

    // The code of `text` on a white image of `size`; a null image when the text cannot be encoded.
    static QImage render(const QString& text, QSize size);

    // Fills `label` with the code at the label's size and shows it.
    void generate(const QString& text, QLabel* label);
    // As generate, with the logo at `fraction` of the label's width and height in the middle.
    void generateWithLogo(const QString& text, QLabel* label, const QString& logoPath, double fraction);
    // As generate, with the logo at `logoWidth` × `logoHeight` in the middle, smoothly scaled; the label scales its contents.
    void generateWithLogoSize(const QString& text, QLabel* label, const QString& logoPath, int logoWidth, int logoHeight);
    // As generateWithLogoSize, keeping the logo's aspect ratio; nothing when the logo cannot be loaded.
    void generateWithLogoImage(const QString& text, QLabel* label, const QString& logoPath, int logoWidth, int logoHeight);

private:
    static void drawCentred(QImage& code, const QImage& logo, QSize logoSize);
};
