/*
 * Draws QR codes into images and puts them on labels, optionally with a logo in the middle. Each
 * generate variant gets its code from render at the label's current size, so the label needs its
 * final size before the call. The logo variants paint over the finished code through drawCentred.
 */
#include "Tools/util/QRCodeGenerator.h"

#include <QLabel>
#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {
// Lets unique_ptr release the symbol with libqrencode's own function on each return path.
struct QRcodeFree
{
    void operator()(QRcode* code) const { QRcode_free(code); }
};
// Readers need four light modules around the symbol.
const int kQuietZone = 4;
}

QRCodeGenerator::QRCodeGenerator(QWidget* parent) : QWidget(parent) {}

QImage QRCodeGenerator::render(const QString& text, QSize size)
{
    // A size with a zero or negative side counts as empty and gives a null image too.
    if (text.isEmpty() || size.isEmpty())
        return QImage();
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, QRcodeFree> code(QRcode_encodeString(utf8.constData(), 2, QR_ECLEVEL_Q, QR_MODE_8, 1));
    if (!code || code->width < 1)
        return QImage();
    const int n = code->width;
    // Whole pixels per module, quiet zone included. A 25-module code on 200 x 200 gets 200 / 33 =
    // 6 pixels, so it is 150 wide and starts at (200 - 150) / 2 = 25, just over the 24 pixels that
    // four light modules take.
    const int module = qMax(1, qMin(size.width(), size.height()) / (n + 2 * kQuietZone));
    const int x0 = (size.width() - n * module) / 2;
    const int y0 = (size.height() - n * module) / 2;

    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const unsigned char* data = code->data;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            // Only the lowest bit tells dark from light; libqrencode uses the other bits of the
            // byte for details of the symbol's structure.
            if (data[r * n + c] & 1)
                painter.drawRect(x0 + c * module, y0 + r * module, module, module);
        }
    }
    return image;
}

void QRCodeGenerator::generate(const QString& text, QLabel* label)
{
    if (!label)
        return;
    // A text that cannot be encoded gives a null pixmap here, which empties the label; the logo
    // variants return early instead and leave its old picture.
    label->setPixmap(QPixmap::fromImage(render(text, label->size())));
    label->show();
}

void QRCodeGenerator::drawCentred(QImage& code, const QImage& logo, QSize logoSize)
{
    QPainter painter(&code);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The logo is stretched to exactly logoSize, so a caller that wants its proportions kept must
    // pass a size that already has them.
    const QRect target((code.width() - logoSize.width()) / 2, (code.height() - logoSize.height()) / 2,
                       logoSize.width(), logoSize.height());
    painter.drawImage(target, logo);
}

void QRCodeGenerator::generateWithLogo(const QString& text, QLabel* label, const QString& logoPath, double fraction)
{
    if (!label)
        return;
    // Fractions of a pixel are cut off: 0.25 of a 150-pixel label gives 37.
    const QSize logoSize(static_cast<int>(label->width() * fraction), static_cast<int>(label->height() * fraction));
    generateWithLogoSize(text, label, logoPath, logoSize.width(), logoSize.height());
}

void QRCodeGenerator::generateWithLogoSize(const QString& text, QLabel* label, const QString& logoPath, int logoWidth,
                                           int logoHeight)
{
    if (!label)
        return;
    QImage code = render(text, label->size());
    if (code.isNull())
        return;
    const QImage logo(logoPath);
    // A logo that cannot be loaded is left out and the plain code is still shown.
    if (!logo.isNull())
        drawCentred(code, logo, QSize(logoWidth, logoHeight));
    label->setScaledContents(true);
    label->setPixmap(QPixmap::fromImage(code));
    label->show();
}

void QRCodeGenerator::generateWithLogoImage(const QString& text, QLabel* label, const QString& logoPath, int logoWidth,
                                            int logoHeight)
{
    if (!label)
        return;
    // The logo is loaded first, so a failure leaves the label as it was.
    const QImage logo(logoPath);
    if (logo.isNull())
        return;
    QImage code = render(text, label->size());
    if (code.isNull())
        return;
    // The result fits inside the asked box: a 100 x 50 logo asked at 40 x 40 becomes 40 x 20, and
    // that real size is what gets centred.
    const QImage scaled = logo.scaled(logoWidth, logoHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drawCentred(code, scaled, scaled.size());
    label->setScaledContents(true);
    label->setPixmap(QPixmap::fromImage(code));
    label->show();
}
