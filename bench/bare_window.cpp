// The reference for the start-up benchmark: the least a Qt Widgets program does to put a window
// with a label on the screen.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("Odtwarzacz"));
    label.setWindowTitle(QStringLiteral("Okno wzorcowe"));
    label.resize(440, 200);
    label.show();
    return QApplication::exec();
}
