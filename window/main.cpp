#include "tfhangman.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TFHangman FHangman;
    FHangman.show();
    return QApplication::exec();
}
