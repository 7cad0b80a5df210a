// A table on its way to a workbook: the sheet's name, the column headings and the rows of cell
// texts (UTF-8), as the parameter table hands it to the workbook writer (orvane-workbook) on its
// standard input. The writer is a program of its own, so the bytes between the two are checked
// like a file's: a table cut short (the program ended while it wrote them) or with lengths that
// do not fit is refused whole.
//
// The bytes: the line "orvane-table 1\n", the number of columns and of rows (32 bits each,
// little-endian), then the sheet's name, every heading and every row's cells one after the
// other, each a 32-bit little-endian length and that many bytes. Every row has one cell for
// each column.
//
// No Qt and no window: the writer program compiles this file too. Any thread.
#pragma once

#include <string>
#include <vector>

struct WorkbookTable {
    std::string sheet;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;  // each as many cells as headings (see Encode)

    // What a sheet holds at most (the workbook format's own limits).
    static constexpr size_t kMaxColumns = 16384;
    static constexpr size_t kMaxRows = 1048575;  // below the headings' row

    // The bytes of the table; a row with fewer cells than headings gets empty ones, a row with
    // more loses those beyond the last heading (without headings no row is sent).
    std::string Encode() const;
    // The table the bytes hold, or false (and *pTable unchanged) for anything but a whole table.
    static bool Decode(const std::string& bytes, WorkbookTable* pTable);
};

// The hidden name beside path (".<name>.<pid>.part" in its folder) under which the writer of
// process pid holds the workbook where it has to (see WorkbookWriter.h): the writer names its
// part so, and the program removes the part of a writer it had to kill. Empty when path names
// no file.
std::string WorkbookPartPath(const std::string& path, long pid);
