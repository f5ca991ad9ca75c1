// The program's start. The windows are not built yet: a placeholder says so.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("巧匠宝典：窗口尚在建造中，请先使用 qiaojiang-cli。"));
    label.setMargin(24);
    label.setWindowTitle(QStringLiteral("巧匠宝典"));
    label.show();
    return app.exec();
}
