// The pages of files nothing reads any more, given back: only the named files' pages go, only
// pages that hold nothing but their file's bytes go, and whatever goes reads back as the file
// has it.
#include "EventLoopWait.h"
#include "FilePages.h"
#include "Platform.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QInputDialog>

#include <dlfcn.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));
constexpr size_t kPages = 32;

// Whether the page that begins at page is resident in this process (mapped in, not only in the file cache).
bool Resident(const unsigned char* page)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    uint64_t entry = 0;
    const off_t at = off_t(reinterpret_cast<uintptr_t>(page) / kPage * sizeof entry);
    const bool read = pread(fd, &entry, sizeof entry, at) == ssize_t(sizeof entry);
    close(fd);
    return read && (entry >> 63) & 1;
}

// A file of kPages pages, each filled with its own number, mapped in this process (untouched).
class MappedFile {
public:
    MappedFile(const std::string& name, int prot)
        : m_path(TestEnv::TempDir() + "/" + name + "-" + std::to_string(getpid()))
    {
        const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        std::vector<unsigned char> page(kPage);
        for (size_t i = 0; i < kPages; ++i) {
            std::memset(page.data(), int(i + 1), kPage);
            if (write(fd, page.data(), kPage) != ssize_t(kPage))
                ADD_FAILURE() << "could not write " << m_path;
        }
        m_at = static_cast<unsigned char*>(mmap(nullptr, kPages * kPage, prot, MAP_PRIVATE, fd, 0));
        close(fd);
    }
    ~MappedFile()
    {
        if (m_at != MAP_FAILED)
            munmap(m_at, kPages * kPage);
        unlink(m_path.c_str());
    }
    bool Ok() const { return m_at != MAP_FAILED; }
    const std::string& Path() const { return m_path; }
    unsigned char* Page(size_t i) const { return m_at + i * kPage; }
    // Reads the pages [from, to): each is then resident in this process.
    int Read(size_t from, size_t to) const
    {
        int sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += *static_cast<volatile unsigned char*>(Page(i));
        return sum;
    }
    // Whether page i is resident in this process (mapped in, not only in the file cache).
    bool Resident(size_t i) const { return ::Resident(Page(i)); }
    std::vector<bool> ResidentPages() const
    {
        std::vector<bool> r;
        for (size_t i = 0; i < kPages; ++i)
            r.push_back(Resident(i));
        return r;
    }
    // Every page holds what the file has, but page written (if any), which holds value.
    bool HoldsTheFile(size_t written = kPages, int value = 0) const
    {
        for (size_t i = 0; i < kPages; ++i) {
            const int want = i == written ? value : int(i + 1);
            for (size_t b = 0; b < kPage; b += 512)
                if (Page(i)[b] != want)
                    return false;
        }
        return true;
    }

private:
    std::string m_path;
    unsigned char* m_at = static_cast<unsigned char*>(MAP_FAILED);
};

std::vector<bool> Marks(size_t from, size_t to)
{
    std::vector<bool> v(kPages, false);
    for (size_t i = from; i < to; ++i)
        v[i] = true;
    return v;
}

}  // namespace

// A page something wrote (as the loader writes the data it relocates before it makes it
// read-only) is no longer the file's: giving it back would lose what was written.
TEST(FilePages, APageWrittenBeforeItWasMadeReadOnlyStays)
{
    MappedFile file("written", PROT_READ | PROT_WRITE);
    ASSERT_TRUE(file.Ok());
    std::memset(file.Page(3), 0x5A, kPage);
    ASSERT_EQ(mprotect(file.Page(0), kPages * kPage, PROT_READ), 0);
    file.Read(0, kPages);
    EXPECT_EQ(GiveBackFilePages({file.Path()}), (kPages - 1) * kPage);
    EXPECT_TRUE(file.Resident(3));
    EXPECT_FALSE(file.Resident(2));
    EXPECT_TRUE(file.HoldsTheFile(3, 0x5A));
}

// A mapping that may be written keeps its pages.
TEST(FilePages, AWritableMappingKeepsItsPages)
{
    MappedFile file("writable", PROT_READ | PROT_WRITE);
    ASSERT_TRUE(file.Ok());
    file.Read(0, kPages);
    EXPECT_EQ(GiveBackFilePages({file.Path()}), 0u);
    EXPECT_EQ(file.ResidentPages(), Marks(0, kPages));
}

// The files' own pages go, every one, another file's stay; soon: a moment later, between the
// window's events.
TEST(FilePages, TheNamedFilesPagesGoAtOnceOrSoon)
{
    MappedFile named("named", PROT_READ);
    MappedFile other("other", PROT_READ);
    ASSERT_TRUE(named.Ok() && other.Ok());
    named.Read(0, kPages);
    other.Read(0, kPages);
    EXPECT_TRUE(MappedFiles().count(named.Path()));
    EXPECT_EQ(GiveBackFilePages({named.Path()}), kPages * kPage);
    EXPECT_EQ(named.ResidentPages(), Marks(0, 0));
    EXPECT_EQ(other.ResidentPages(), Marks(0, kPages));
    EXPECT_TRUE(named.HoldsTheFile());

    GiveBackFilePagesSoon({other.Path()});
    EXPECT_TRUE(WaitUntil([&] { return other.ResidentPages() == Marks(0, 0); }, 30000));
    EXPECT_TRUE(other.HoldsTheFile());
    EXPECT_EQ(named.Read(0, 1), 1);
}

// What the main window runs stays: the pages resident when the mark was made are kept by a
// give-back, at once or soon, and the pages read since go.
TEST(FilePages, PagesResidentAtTheMarkStay)
{
    MappedFile file("marked", PROT_READ);
    ASSERT_TRUE(file.Ok());
    file.Read(0, 1);
    // A read maps its neighbours in too (the system's fault-around): the mark holds what is
    // resident, whichever pages that is.
    const std::vector<bool> atMark = file.ResidentPages();
    const std::shared_ptr<const CFilePagesMark> mark = MarkResidentFilePages({file.Path()});
    file.Read(0, kPages);
    const size_t since = size_t(std::count(atMark.begin(), atMark.end(), false));
    ASSERT_GT(since, 0u) << "every page was resident at the mark";
    const KeepPage keep = [mark](uintptr_t page) { return mark->Holds(page); };
    EXPECT_EQ(GiveBackFilePages({file.Path()}, keep), since * kPage);
    EXPECT_EQ(file.ResidentPages(), atMark);
    EXPECT_TRUE(file.HoldsTheFile());

    file.Read(0, kPages);
    GiveBackFilePagesSoon({file.Path()}, keep);
    EXPECT_TRUE(WaitUntil([&] { return file.ResidentPages() == atMark; }, 30000));
    EXPECT_TRUE(file.HoldsTheFile());
}

namespace {

// The page of Qt's widgets library that holds the code at fn, read (resident in this process).
const unsigned char* LibraryPage(const void* fn)
{
    Dl_info info{};
    if (!dladdr(fn, &info) || !info.dli_fname || !std::strstr(info.dli_fname, "libQt6Widgets"))
        return nullptr;
    const auto page = reinterpret_cast<const unsigned char*>(reinterpret_cast<uintptr_t>(fn) & ~(kPage - 1));
    (void)*static_cast<const volatile unsigned char*>(page);
    return page;
}

}  // namespace

// A closed window's code leaves the process: after a return, a page of Qt's widgets library read
// since the main window's pages were marked (as a dialog runs code the main window never runs)
// goes, and a page read before the mark stays.
TEST(FilePages, AReturnGivesBackTheLibraryPagesReadSinceTheMainWindowsMark)
{
    std::set<std::string> widgets;
    for (const std::string& path : MappedFiles())
        if (path.find("libQt6Widgets.so") != std::string::npos)
            widgets.insert(path);
    ASSERT_FALSE(widgets.empty());
    GiveBackFilePages(widgets);
    const unsigned char* before = LibraryPage(reinterpret_cast<const void*>(&QInputDialog::getInt));
    ASSERT_TRUE(before) << "QInputDialog::getInt is not in Qt's widgets library";
    MarkMainWindowPages();
    const auto* fn = reinterpret_cast<const void*>(&QColorDialog::getColor);
    // A read maps its neighbours in too: the page must not have come in with the first one.
    ASSERT_FALSE(Resident(reinterpret_cast<const unsigned char*>(reinterpret_cast<uintptr_t>(fn) & ~(kPage - 1))));
    const unsigned char* since = LibraryPage(fn);
    ASSERT_TRUE(since) << "QColorDialog::getColor is not in Qt's widgets library";
    ASSERT_TRUE(Resident(before) && Resident(since));

    // Whether the heap could be trimmed too (not under a sanitizer's allocator) is no matter here.
    ReturnFreeMemory();
    EXPECT_TRUE(WaitUntil([&] { return !Resident(since); }, 30000));
    EXPECT_TRUE(Resident(before));
}
