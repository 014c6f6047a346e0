// The radar client.  The main window arrives with the application object;
// until then the program checks its libraries and says what it is.
#include "common/version.h"

#include <QApplication>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::printf("Quillantero %s\n", kVersionText);
    return 0;
}
