// The workbook writer's work (WorkbookWriter.h says what it does and why).
#include "WorkbookWriter.h"

#include "WorkbookTable.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

void AtStep(const WorkbookWriterOptions& options, EWriterStep step)
{
    if (options.pfnAtStep)
        options.pfnAtStep(step);
}

bool ReadAll(int fd, std::string* bytes)
{
    constexpr size_t kMax = size_t(1) << 30;  // far beyond any table
    std::vector<char> chunk(size_t(1) << 16);
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (bytes->size() + size_t(n) > kMax)
            return false;
        bytes->append(chunk.data(), size_t(n));
    }
}

constexpr char kPartEnd[] = ".part";  // as WorkbookPartPath ends them

// The process number a hidden part's name carries (".<name>.xlsx.<pid>.part", the extension in
// any case), or 0 for any other name.
pid_t PartOwner(const std::string& entry)
{
    const size_t end = sizeof kPartEnd - 1;
    if (entry.size() <= 1 + end || entry[0] != '.' || entry.compare(entry.size() - end, end, kPartEnd) != 0)
        return 0;
    const std::string stem = entry.substr(1, entry.size() - 1 - end);
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos)
        return 0;
    const std::string name = stem.substr(0, dot);
    const std::string number = stem.substr(dot + 1);
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    if (name.size() <= 5 || strcasecmp(name.c_str() + name.size() - 5, ".xlsx") != 0)
        return 0;
    return pid_t(std::stol(number));
}

// Removes from the folder the hidden parts of writers that no longer run (killed between their
// write and their rename).
void RemoveLeftParts(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> left;
    while (const dirent* e = readdir(dir)) {
        const pid_t owner = PartOwner(e->d_name);
        if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH)
            left.emplace_back(e->d_name);
    }
    const int fd = dirfd(dir);
    for (const std::string& name : left) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
}

// The table's cells into a workbook at file: one sheet, the headings in its first row, the
// cells below (an empty cell is left out).
bool WriteCells(const std::string& file, const WorkbookTable& table, const WorkbookWriterOptions& options)
{
    lxw_workbook* book = workbook_new(file.c_str());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, table.sheet.c_str());
    bool ok = sheet != nullptr;
    for (size_t c = 0; ok && c < table.headings.size(); ++c)
        ok = worksheet_write_string(sheet, 0, lxw_col_t(c), table.headings[c].c_str(), nullptr) == LXW_NO_ERROR;
    for (size_t r = 0; ok && r < table.rows.size(); ++r)
        for (size_t c = 0; ok && c < table.rows[r].size(); ++c)
            if (!table.rows[r][c].empty())
                ok = worksheet_write_string(sheet, lxw_row_t(r) + 1, lxw_col_t(c), table.rows[r][c].c_str(), nullptr) ==
                     LXW_NO_ERROR;
    if (!ok) {
        lxw_workbook_free(book);  // nothing written
        return false;
    }
    AtStep(options, EWriterStep::Rows);
    return workbook_close(book) == LXW_NO_ERROR;
}

// The folder's names on the disk too, so the workbook's survives a power cut (best effort: the
// workbook is whole in its place either way).
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool WriteWorkbook(const WorkbookTable& table, const std::string& path, const WorkbookWriterOptions& options)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty())
        return false;
    RemoveLeftParts(folder);
    const std::string part = WorkbookPartPath(path, long(getpid()));

    int fd = -1;
    if (!options.bNoUnnamedFiles)
        fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        unlink(part.c_str());  // this process's number: no writer of it runs
        fd = open(part.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
    }
    // The library opens the file by its name: the unnamed one is reached through this
    // process's own descriptor.
    const std::string file = unnamed ? "/proc/self/fd/" + std::to_string(fd) : part;
    bool ok = WriteCells(file, table, options) && fsync(fd) == 0;
    bool named = !unnamed;  // the part's name is in the folder
    if (ok) {
        AtStep(options, EWriterStep::Written);
        if (unnamed) {
            ok = linkat(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!ok && errno == EEXIST) {
                ok = linkat(AT_FDCWD, file.c_str(), AT_FDCWD, part.c_str(), AT_SYMLINK_FOLLOW) == 0;
                named = ok;
                if (ok) {
                    AtStep(options, EWriterStep::Named);
                    ok = rename(part.c_str(), path.c_str()) == 0;
                }
            }
        } else {
            AtStep(options, EWriterStep::Named);
            ok = rename(part.c_str(), path.c_str()) == 0;
        }
        named = named && !ok;
    }
    if (named)
        unlink(part.c_str());
    close(fd);
    if (ok) {
        AtStep(options, EWriterStep::Placed);
        SyncFolder(folder);
    }
    return ok;
}

}  // namespace

int RunWorkbookWriter(int argc, char** argv, const WorkbookWriterOptions& options)
{
    if (argc != 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: orvane-workbook PATH  (the table on standard input)\n");
        return 2;
    }
    WorkbookTable table;
    {
        std::string bytes;
        if (!ReadAll(STDIN_FILENO, &bytes) || !WorkbookTable::Decode(bytes, &table)) {
            std::fprintf(stderr, "orvane-workbook: the table did not arrive whole\n");
            return 2;
        }
    }
    return WriteWorkbook(table, argv[1], options) ? 0 : 1;
}
