#pragma once

#include "Tools/net/AnswerRoutes.h"
#include "Tools/net/AnswerSequence.h"
#include "Tools/widgets/CaptchaImpl.h"

#include <QPoint>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <memory>

class HttpAnswer;
class HttpRequrest;
class QTimer;

namespace Ui {
class Captcha;
}

// The local slide puzzle: the service issues the token first, then the user drags a hexagonal piece,
// cut from the built-in picture, into its hole. Used where the embedded browser is not.
class Captcha : public CaptchaImpl
{
    Q_OBJECT
public:
    explicit Captcha(QWidget* parent = nullptr);
    ~Captcha() override;

    void startCaptcha() override;

    // The built-in picture, copied to the temporary folder and read from there.
    static QString pictureResource() { return QStringLiteral(":/res/config/codeverifybg.png"); }
    // Another source for the temporary copy (tests); empty for the built-in picture.
    void setPictureSource(const QString& path) { pictureSource = path; }
    // Builds a puzzle from the picture at `path` at the image label's size, the hexagon at a random place
    // or at `target`; false when nothing decodes.
    bool buildPuzzle(const QString& path);
    bool buildPuzzle(const QString& path, const QPoint& target);

    int answerX() const { return targetX; }
    int answerY() const { return targetY; }
    QVector<QPoint> corners() const { return hexagon; }
    bool isMatched() const { return matched; }

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);

private slots:
    void on_horizontalSlider_sliderMoved(int value);
    void on_horizontalSlider_sliderReleased();
    void on_pushButton_3_clicked();
    void on_pushButton_clicked();
    void onSuccessTimeout();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void takeToken(const HttpAnswer& answer);
    void tokenRefused();
    void requestToken();
    // The picture's temporary copy, rewritten from the resource when it does not decode; then the puzzle.
    bool buildFromPicture();
    void setInstruction(const QString& text, bool error);
    void endAttempt();

    std::unique_ptr<Ui::Captcha> ui;
    int targetX = 0;
    int targetY = 0;
    QVector<QPoint> hexagon;
    bool matched = false;
    QTimer* successTimer = nullptr;
    QTimer* retryTimer = nullptr;    // the pause after a wrong release; closing stops it
    HttpRequrest* request = nullptr;
    QString token;
    bool waitingForToken = false;
    // The token request asked last; an answer of one asked before, or after a cancel, is stale.
    AnswerSequence m_tokenAnswers{QStringLiteral("_captcha_token_")};
    QString pictureSource;    // an answer that comes after the attempt ended is dropped
    AnswerRoutes m_answers{QStringLiteral("Captcha")};
};
