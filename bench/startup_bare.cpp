// The floors of the start-up benchmark: a bare Qt Widgets window of the
// program's size, shown at once; with --text, the same window showing one line
// of Chinese, which is what any window with text pays on top (the font
// configuration read and a CJK font opened).

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "FirstPaint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(990, 638);
    if (app.arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("服务器列表")));
    window.show();
    FirstPaint::watch(window);
    return app.exec();
}
