// The baseline of the start-up benchmark: a Qt Widgets program that shows one plain window of the login
// window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(380, 640);
    window.show();
    return app.exec();
}
