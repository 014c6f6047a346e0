// The radar client: the application object makes the main window and runs
// the event loop until the shut-down ends it.
#include "app/main_window_wiring.h"
#include "app/quillantero_app.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The program writes and reads decimal numbers with printf-style
    // formats: the decimal point is always '.'.
    std::setlocale(LC_NUMERIC, "C");
    theApp.onMainDialogMade = WireMainWindow;
    const int code = theApp.Run();
    UnwireMainWindow();
    return code;
}
