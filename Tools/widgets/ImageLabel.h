#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>

// A label that shows one image file centred in its contents, scaled down to fit and never up, as a style
// sheet's `image: url(…)` rule draws it, for widgets that are made again and again (list rows, pages
// made on every visit). An `image` rule in a widget's own style sheet, like a QIcon made from the file,
// decodes a copy of the picture for that widget, and drawing it files a pixmap under that copy's key in
// Qt's global pixmap cache (10 MB), where it stays after the widget is gone: every row of every visit
// added an entry that nothing would ask for again. These labels share one decoded image per file, so
// the cache holds one entry per picture and size.
class ImageLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath)
public:
    explicit ImageLabel(QWidget* parent = nullptr);

    QString imagePath() const { return m_path; }
    // A resource or file path; empty shows nothing.
    void setImagePath(const QString& path);

    // The one decoded image of a file, for every widget that shows it (also as a button's icon).
    static QIcon sharedImage(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QIcon m_image;
};
