/*
 * Cuts a puzzle piece out of an encoded picture and blackens the place it came from. cut() decodes
 * and scales the picture, then uses one hexagon mask twice: on the sharp picture for the piece, on
 * a blurred copy to find the hole. The outputs are written only at the end, after the steps that
 * can return false.
 */
#include "Logon/PuzzleCutter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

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
                // The conversion made every pixel opaque. Black ones turn clear here, which
                // removes the surroundings of the piece, and any pure black pixel within it too.
                if (row[x][0] == 0 && row[x][1] == 0 && row[x][2] == 0)
                    row[x][3] = 0;
            }
        }
    }
    // This QImage only borrows the matrix's memory, which is freed on return; copy() gives the
    // result its own. The step is passed because rows may be padded.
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

bool PuzzleCutter::cut(const QByteArray& encoded, const QSize& size, const QVector<QPoint>& hexagon, const QRect& box,
                       QImage* background, QImage* piece)
{
    cv::Mat picture;
    try {
        // Wraps the array's bytes without copying them. The const_cast is needed by the
        // constructor; the data is only read.
        const cv::Mat bytes(1, encoded.size(), CV_8UC1, const_cast<char*>(encoded.constData()));
        const cv::Mat decoded = cv::imdecode(bytes, cv::IMREAD_COLOR);
        if (decoded.empty())
            return false;
        cv::resize(decoded, picture, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception&) {
        return false;
    }

    const cv::Mat mask = hexagonMask(picture.size(), hexagon);
    cv::Mat cutOut;
    // Pixels outside the mask stay zero in the new matrix, and toImage() later makes them clear.
    picture.copyTo(cutOut, mask);

    // The hole: where the blurred, masked copy has any colour, the picture turns black.
    cv::Mat blurred;
    // Blurring keeps dark specks from leaving gaps in the hole: a lone black pixel among
    // neighbours of 200 averages about 200 over 30 x 30 pixels, so it still counts as coloured.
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

    *background = toImage(holed, false);
    *piece = toImage(cutOut, true).copy(box);
    return true;
}

// extern "C" keeps the name unmangled, so that it can be resolved as TESSALY_CUT_PUZZLE. The
// parameters must match CutPuzzleFunction exactly, as the loader's cast checks nothing.
extern "C" Q_DECL_EXPORT bool tessalyCutPuzzle(const QByteArray& encoded, const QSize& size,
                                              const QVector<QPoint>& hexagon, const QRect& box, QImage* background,
                                              QImage* piece)
{
    return PuzzleCutter::cut(encoded, size, hexagon, box, background, piece);
}
