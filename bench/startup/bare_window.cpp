// The baseline of the start-up benchmark: a Qt Widgets program that shows one plain window of the login
// window's size with one line of text, so that it loads a font as the program does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(380, 640);
    QLabel line(QStringLiteral("Tessaly"), &window);
    line.move(20, 20);
    window.show();
    return app.exec();
}
