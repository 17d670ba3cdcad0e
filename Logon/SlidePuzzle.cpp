#include "Logon/SlidePuzzle.h"

#include <QRandomGenerator64>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

// An RGBA copy of a BGR matrix, as a QImage that owns its pixels.
QImage toImage(const cv::Mat& bgr, bool blackIsClear)
{
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    if (blackIsClear) {
        for (int y = 0; y < rgba.rows; ++y) {
            auto* row = rgba.ptr<cv::Vec4b>(y);
            for (int x = 0; x < rgba.cols; ++x) {
                if (row[x][0] == 0 && row[x][1] == 0 && row[x][2] == 0)
                    row[x][3] = 0;
            }
        }
    }
    return QImage(rgba.data, rgba.cols, rgba.rows, int(rgba.step), QImage::Format_RGBA8888).copy();
}

cv::Mat hexagonMask(const cv::Size& size, const QVector<QPoint>& corners)
{
    std::vector<cv::Point> points;
    for (const QPoint& p : corners)
        points.emplace_back(p.x(), p.y());
    cv::Mat mask = cv::Mat::zeros(size, CV_8UC3);
    cv::drawContours(mask, std::vector<std::vector<cv::Point>>{points}, -1, cv::Scalar(255, 255, 255), cv::FILLED,
                     cv::LINE_8);
    return mask;
}

} // namespace

QPoint SlidePuzzle::drawTarget(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    auto* random = QRandomGenerator64::global();
    int x = 0;
    do {
        x = int(random->bounded(w / 2, w));
    } while (x < w / 2 || x > w - kBox - 1);
    int y = 0;
    do {
        y = int(random->bounded(0, h));
    } while (y < 1 || y > h - kBox - 1);
    return QPoint(x, y);
}

QVector<QPoint> SlidePuzzle::hexagonAt(const QPoint& target)
{
    // Single precision, truncated: the corners the puzzle has always had.
    const float r = 25.0f;
    const float h = std::sqrt(3.0f) * r;
    const float v = (float(kBox) - h) / 2.0f;
    const float x = float(target.x());
    const float y = float(target.y());
    const auto at = [](float px, float py) { return QPoint(int(px), int(py)); };
    return {at(x + r / 2, y + v),         at(x, y + r),         at(x + r / 2, y + v + h),
            at(x + r * 1.5f, y + v + h), at(x + 2 * r, y + r), at(x + r * 1.5f, y + v)};
}

SlidePuzzle SlidePuzzle::make(const QByteArray& encoded, const QSize& size, const QPoint& target)
{
    SlidePuzzle puzzle;
    if (encoded.isEmpty() || size.width() < kBox + 2 || size.height() < kBox + 2)
        return puzzle;
    cv::Mat picture;
    try {
        const cv::Mat bytes(1, encoded.size(), CV_8UC1, const_cast<char*>(encoded.constData()));
        const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_COLOR);
        if (decoded.empty())
            return puzzle;
        cv::resize(decoded, picture, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception&) {
        return puzzle;
    }

    puzzle.hexagon = hexagonAt(target);
    const cv::Mat mask = hexagonMask(picture.size(), puzzle.hexagon);

    cv::Mat piece;
    picture.copyTo(piece, mask);

    // The hole: where the blurred, masked copy has any colour, the picture turns black.
    cv::Mat blurred;
    cv::blur(picture, blurred, cv::Size(30, 30));
    cv::GaussianBlur(blurred, blurred, cv::Size(15, 15), 3.0, 3.0);
    cv::Mat maskedBlur;
    blurred.copyTo(maskedBlur, mask);
    cv::Mat holed = picture.clone();
    for (int y = 0; y < holed.rows; ++y) {
        const auto* m = maskedBlur.ptr<cv::Vec3b>(y);
        auto* out = holed.ptr<cv::Vec3b>(y);
        for (int x = 0; x < holed.cols; ++x) {
            if (m[x][0] || m[x][1] || m[x][2])
                out[x] = cv::Vec3b(0, 0, 0);
        }
    }

    puzzle.background = toImage(holed, false);
    const QRect box = QRect(target, QSize(kBox, kBox)).intersected(QRect(QPoint(0, 0), size));
    puzzle.piece = toImage(piece, true).copy(box);
    return puzzle;
}
