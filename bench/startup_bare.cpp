// The floor of the start-up benchmark: a bare Qt Widgets window of the program's
// size, shown at once.

#include <QApplication>
#include <QMainWindow>

#include "FirstPaint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(990, 638);
    window.show();
    FirstPaint::watch(window);
    return app.exec();
}
