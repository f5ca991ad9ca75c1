// The least a Qt window program does: a window with a label, for the start's figures beside the
// program's own.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("巧匠宝典"));
    label.setWindowTitle(QStringLiteral("bare window"));
    label.resize(428, 371);
    label.show();
    return app.exec();
}
