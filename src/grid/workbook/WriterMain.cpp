// orvane-workbook, the workbook writer that ships beside the program (WorkbookWriter.h).
#include "WorkbookWriter.h"

int main(int argc, char** argv) { return RunWorkbookWriter(argc, argv, WorkbookWriterOptions()); }
