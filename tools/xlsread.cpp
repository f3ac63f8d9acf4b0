// shop-xlsread FILE SHEET: reads the sheet of that name of an .xls workbook and writes its rows to
// standard output for the program, which starts it for every .xls file it imports. Run alone it
// has nothing to say to a person: its output is the program's frames.

#include "sheets/XlsReader.h"

#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    return XlsReader::serve(QFile::decodeName(argv[1]), QString::fromUtf8(argv[2]), STDOUT_FILENO)
               ? 0
               : 1;
}
