// The workbook writer's work: writes the parameter table's workbook in a process of its own, so
// that the workbook library, and the compression and cryptography libraries it brings (one of
// which can never be unloaded once loaded), never enter the program, and a write that hangs
// holds no thread of the program that cannot be ended.
//
//     orvane-workbook PATH   (the table on standard input, WorkbookTable.h)
//
// Exit status 0 when the workbook is at PATH, whole; 1 when it could not be written (an earlier
// file at PATH is left as it was); 2 for a wrong command line or a table that is not whole (the
// program ended while it sent it): nothing is written then.
//
// The file appears whole or not at all. It is written without a name in PATH's folder (an
// unnamed file, O_TMPFILE), put on the disk, and only then given its name: a writer killed
// before leaves nothing. Over an earlier file it takes a hidden name beside (WorkbookPartPath)
// for the moment of the rename over it, a name being given only where none is. Where the
// folder's file system has no unnamed files (FAT, some network shares) the workbook is written
// under that hidden name and renamed. The program removes the part of a writer it kills; a part
// left otherwise (the program itself killed) is removed by the next writer in that folder, once
// no process of its number runs.
//
// The shipped writer (WriterMain.cpp) reads nothing from its environment; the test build's
// writer can be held at each step and made to write as on a file system without unnamed files.
#pragma once

// Where a writer stands in its work.
enum class EWriterStep {
    Rows,     // the cells are in the workbook, nothing on the disk yet
    Written,  // the workbook's bytes are on the disk, without its name
    Named,    // it has its hidden name, the rename over PATH to come
    Placed,   // the workbook is at PATH, whole; the folder still to be put on the disk
};

struct WorkbookWriterOptions {
    void (*pfnAtStep)(EWriterStep) = nullptr;  // called as each step is reached
    bool bNoUnnamedFiles = false;              // write under the hidden name from the start
};

// The writer program's whole run; its exit status.
int RunWorkbookWriter(int argc, char** argv, const WorkbookWriterOptions& options);
