// The pages of mapped files that nothing reads any more, given back.
//
// Printing maps megabytes of files that the rest of the program never reads: the print support
// (Qt's plugin and the printing system's library, with the twenty-odd libraries beneath them that
// nothing else here loads: about 3.5 MB of their code resident once a print dialog has listed
// the printers) and what a print first meets (the footer's font). Resident for the rest of the run, they made the first print
// the largest step of a session's memory. Once printing is over those files' pages leave the
// process: they stay in the system's file cache and come back from it, a fault each, when the
// next print reads them. Only pages that hold nothing but a file's own bytes go, as they are
// read right before they go: not the private copies made where something wrote (the data the
// loader relocated before making it read-only), so nothing written is lost.
//
// Giving pages back costs the window thread a while (every processor that runs the program
// forgets its view of them), so it is done a moment later, a few mappings at a time between
// the window's events.
// The user-interface thread (the files are mapped and unmapped there).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The files mapped into the process now (the paths /proc/self/maps gives). Any thread.
std::set<std::string> MappedFiles();

// Which pages of the files' read-only mappings were resident at one moment, for a give-back to
// keep (Platform.cpp marks what the main window runs).
class CFilePagesMark {
public:
    // True when the page at address was resident in a mapping of the marked files.
    bool Holds(uintptr_t address) const;

private:
    friend std::shared_ptr<const CFilePagesMark> MarkResidentFilePages(const std::set<std::string>& files);
    struct Marked {
        uintptr_t begin;
        uintptr_t end;
        std::vector<bool> resident;
    };
    std::vector<Marked> m_mappings;  // in address order
};
std::shared_ptr<const CFilePagesMark> MarkResidentFilePages(const std::set<std::string>& files);

// The resident pages of the files' mappings that hold only the files' bytes go, but for those
// at an address keep is true for (asked as each page is looked at): at once (the bytes given
// back), or soon, a few mappings at a time.
using KeepPage = std::function<bool(uintptr_t address)>;
size_t GiveBackFilePages(const std::set<std::string>& files, KeepPage keep = nullptr);
void GiveBackFilePagesSoon(std::set<std::string> files, KeepPage keep = nullptr);
