// shop-xlsread FILE: reads the sheet "Sheet1" of an .xls workbook and writes its rows to standard
// output for the program, which starts it for every .xls file it imports. Run alone it has
// nothing to say to a person: its output is the program's frames.

#include "sheets/SpreadsheetImport.h"

#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    return SpreadsheetImport::serveXls(QFile::decodeName(argv[1]), STDOUT_FILENO) ? 0 : 1;
}
