#include "FilePages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

namespace {

struct Range {
    uintptr_t begin;
    uintptr_t end;
};

struct Mapping {
    Range range;
    bool writable;
    std::string path;
};

uintptr_t PageSize() { return uintptr_t(sysconf(_SC_PAGESIZE)); }

// Every file mapping of the process, from /proc/self/maps.
std::vector<Mapping> FileMappings()
{
    std::vector<Mapping> out;
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return out;
    char line[4096 + 128];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long long begin = 0, end = 0, inode = 0;
        char perms[8] = {};
        int pathAt = 0;
        // start-end perms offset device inode path
        if (std::sscanf(line, "%llx-%llx %7s %*s %*s %llu %n", &begin, &end, perms, &inode, &pathAt) < 4)
            continue;
        std::string path(line + pathAt);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.pop_back();
        // Files only: anonymous memory, the heap, stacks and the kernel's pages have no path.
        if (path.empty() || path[0] != '/' || inode == 0)
            continue;
        out.push_back({{uintptr_t(begin), uintptr_t(end)}, perms[1] == 'w', std::move(path)});
    }
    std::fclose(maps);
    return out;
}

// What a page of a mapping is to a give-back: not resident, to go, or to stay (resident and not
// to go, or a private copy something wrote).
enum class EPage : char { Absent, Go, Stay };

// The resident pages of the range (/proc/self/pagemap: bit 63), and which of them are the file's
// own pages (bit 61) rather than private copies made when something wrote to them (the data the
// loader relocated before making it read-only). Empty when the map cannot be read.
struct ResidentPages {
    std::vector<bool> present;
    std::vector<bool> file;
};

ResidentPages ReadResident(int pagemap, const Range& r)
{
    constexpr uint64_t kPresent = uint64_t(1) << 63;
    constexpr uint64_t kFilePage = uint64_t(1) << 61;
    const uintptr_t page = PageSize();
    const size_t count = (r.end - r.begin) / page;
    std::vector<uint64_t> entries(count);
    const off_t at = off_t(r.begin / page * sizeof(uint64_t));
    const ssize_t got = pagemap < 0 ? -1 : pread(pagemap, entries.data(), count * sizeof(uint64_t), at);
    if (got != ssize_t(count * sizeof(uint64_t)))
        return {};
    ResidentPages pages{std::vector<bool>(count), std::vector<bool>(count)};
    for (size_t i = 0; i < count; ++i) {
        pages.present[i] = (entries[i] & kPresent) != 0;
        pages.file[i] = (entries[i] & kFilePage) != 0;
    }
    return pages;
}

// Gives back the runs of pages marked to go, a call each. The bytes given back.
size_t GiveBackPages(const Range& r, const std::vector<EPage>& pages)
{
    const uintptr_t page = PageSize();
    size_t dropped = 0;
    for (size_t i = 0; i < pages.size();) {
        if (pages[i] != EPage::Go) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < pages.size() && pages[j] == EPage::Go)
            ++j;
        if (madvise(reinterpret_cast<void*>(r.begin + i * page), (j - i) * page, MADV_DONTNEED) == 0)
            dropped += (j - i) * page;
        i = j;
    }
    return dropped;
}

// The file mappings that may not be written (their pages are the file's or private copies).
std::vector<Mapping> ReadOnlyFileMappings()
{
    std::vector<Mapping> out;
    for (Mapping& m : FileMappings())
        if (!m.writable)
            out.push_back(std::move(m));
    return out;
}

int OpenPagemap() { return open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC); }

// One give-back: of every page of some files.
struct GiveBackWork {
    std::set<std::string> files;
    KeepPage keep;  // pages that stay though resident (may be empty)
    std::vector<Mapping> mappings;  // the files' read-only mappings, listed at the first slice
    bool listed = false;
    size_t next = 0;  // the first mapping not gone through
    size_t dropped = 0;
};

// Goes through the files' read-only mappings from work.next on, for at most budgetMs (none: to
// the end); true when it came to the end. The mappings are listed once: one gone or replaced
// since is no danger, as a page goes only when it holds a file's own bytes as it is read right
// before it goes.
bool Run(GiveBackWork& work, double budgetMs)
{
    const int pagemap = OpenPagemap();
    if (pagemap < 0)
        return true;  // which pages are the files' own cannot be told: none given back
    const auto start = std::chrono::steady_clock::now();
    if (!work.listed) {
        for (Mapping& m : ReadOnlyFileMappings())
            if (work.files.count(m.path))
                work.mappings.push_back(std::move(m));
        work.listed = true;
    }
    bool any = false;  // each slice gets on by a mapping at least, however slow the machine
    for (; work.next < work.mappings.size(); ++work.next) {
        const double spentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (any && budgetMs >= 0 && spentMs > budgetMs)
            break;
        any = true;
        const Mapping& m = work.mappings[work.next];
        const ResidentPages now = ReadResident(pagemap, m.range);
        std::vector<EPage> pages(now.present.size(), EPage::Absent);
        const uintptr_t page = PageSize();
        for (size_t k = 0; k < pages.size(); ++k)
            if (now.present[k]) {
                const bool kept = work.keep && work.keep(m.range.begin + k * page);
                pages[k] = now.file[k] && !kept ? EPage::Go : EPage::Stay;
            }
        work.dropped += GiveBackPages(m.range, pages);
    }
    close(pagemap);
    return work.next >= work.mappings.size();
}

// Runs the work a moment from now, a slice at a time with the window's events between; at once
// without an event loop.
constexpr int kGiveBackDelayMs = 250;
constexpr double kSliceMs = 3;
constexpr int kBetweenSlicesMs = 10;

void RunSoon(std::shared_ptr<GiveBackWork> work, int delayMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        Run(*work, -1);
        return;
    }
    QTimer::singleShot(delayMs, app, [work] {
        if (!Run(*work, kSliceMs))
            RunSoon(work, kBetweenSlicesMs);
    });
}

}  // namespace

std::set<std::string> MappedFiles()
{
    std::set<std::string> files;
    for (const Mapping& m : FileMappings())
        files.insert(m.path);
    return files;
}

bool CFilePagesMark::Holds(uintptr_t address) const
{
    auto after = std::upper_bound(m_mappings.begin(), m_mappings.end(), address,
                                  [](uintptr_t a, const Marked& m) { return a < m.begin; });
    if (after == m_mappings.begin())
        return false;
    const Marked& m = *std::prev(after);
    return address < m.end && m.resident[(address - m.begin) / PageSize()];
}

std::shared_ptr<const CFilePagesMark> MarkResidentFilePages(const std::set<std::string>& files)
{
    auto mark = std::make_shared<CFilePagesMark>();
    const int pagemap = OpenPagemap();
    for (const Mapping& m : ReadOnlyFileMappings()) {
        if (!files.count(m.path))
            continue;
        ResidentPages now = ReadResident(pagemap, m.range);
        if (now.present.empty())
            now.present.assign((m.range.end - m.range.begin) / PageSize(), true);  // unknown: all kept
        mark->m_mappings.push_back({m.range.begin, m.range.end, std::move(now.present)});
    }
    if (pagemap >= 0)
        close(pagemap);
    std::sort(mark->m_mappings.begin(), mark->m_mappings.end(),
              [](const CFilePagesMark::Marked& a, const CFilePagesMark::Marked& b) { return a.begin < b.begin; });
    return mark;
}

size_t GiveBackFilePages(const std::set<std::string>& files, KeepPage keep)
{
    GiveBackWork work;
    work.files = files;
    work.keep = std::move(keep);
    Run(work, -1);
    return work.dropped;
}

void GiveBackFilePagesSoon(std::set<std::string> files, KeepPage keep)
{
    if (files.empty())
        return;
    auto work = std::make_shared<GiveBackWork>();
    work->files = std::move(files);
    work->keep = std::move(keep);
    RunSoon(std::move(work), kGiveBackDelayMs);
}

