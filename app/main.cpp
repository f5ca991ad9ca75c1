// The program's start.
#include "catalogue/form3.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::mapWindowsFontFamilies();
    catalogue::Form3 form3;
    form3.show();
    return app.exec();
}
