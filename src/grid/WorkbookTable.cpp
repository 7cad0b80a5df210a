/*
 * Turns a WorkbookTable into the byte stream the writer reads on its standard input, and back.
 * Encode appends the header, the two counts and every text through PutCount and PutText. Decode
 * walks the same layout with a Reader whose failure sticks, so one AtEnd check at the close
 * decides. WorkbookPartPath builds the hidden name that the program and the writer both derive
 * from a path and a process number.
 */
#include "WorkbookTable.h"

#include <cstdint>

namespace {

constexpr char kMagic[] = "orvane-table 1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;

// Writes the low 32 bits of n, least significant byte first: 300 becomes 2C 01 00 00.
void PutCount(std::string& out, size_t n)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((n >> shift) & 0xFF));
}

void PutText(std::string& out, const std::string& text)
{
    PutCount(out, text.size());
    out += text;
}

// Reads the bytes in order; every read checks what is left, and a failed one fails the rest.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool Count(uint32_t* n)
    {
        // m_at never passes the size, so the subtraction cannot wrap; once m_ok is false, every
        // later read fails as well.
        if (!m_ok || m_bytes.size() - m_at < 4) {
            m_ok = false;
            return false;
        }
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= uint32_t(static_cast<unsigned char>(m_bytes[m_at + size_t(k)])) << (8 * k);
        m_at += 4;
        *n = v;
        return true;
    }
    bool Text(std::string* text)
    {
        uint32_t n = 0;
        if (!Count(&n) || m_bytes.size() - m_at < n) {
            m_ok = false;
            return false;
        }
        text->assign(m_bytes, m_at, n);
        m_at += n;
        return true;
    }
    bool Skip(const char* expected, size_t n)
    {
        m_ok = m_ok && m_bytes.size() - m_at >= n && m_bytes.compare(m_at, n, expected, n) == 0;
        if (m_ok)
            m_at += n;
        return m_ok;
    }
    // Every byte read, and nothing failed.
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }
    // Bytes not read yet.
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

}  // namespace

std::string WorkbookTable::Encode() const
{
    std::string out(kMagic, kMagicSize);
    // Without columns a row has no cell to give.
    const std::vector<std::vector<std::string>> none;
    const auto& sent = headings.empty() ? none : rows;
    PutCount(out, headings.size());
    PutCount(out, sent.size());
    PutText(out, sheet);
    for (const std::string& h : headings)
        PutText(out, h);
    // Stands in for the cells a short row lacks, so every row is exactly headings.size() texts
    // long, as Decode demands.
    static const std::string kEmpty;
    for (const std::vector<std::string>& row : sent)
        for (size_t c = 0; c < headings.size(); ++c)
            PutText(out, c < row.size() ? row[c] : kEmpty);
    return out;
}

bool WorkbookTable::Decode(const std::string& bytes, WorkbookTable* pTable)
{
    Reader in(bytes);
    uint32_t columns = 0, rowCount = 0;
    if (!in.Skip(kMagic, kMagicSize) || !in.Count(&columns) || !in.Count(&rowCount))
        return false;
    // Each text takes at least its 4-byte length: counts the bytes cannot hold are refused
    // before anything is made for them.
    const uint64_t texts = 1 + uint64_t(columns) + uint64_t(columns) * rowCount;
    // For 2 columns and 3 rows, texts is 1 + 2 + 6 = 9, so at least 36 bytes must remain; rows
    // without columns are refused, as Encode never sends them.
    if (columns > kMaxColumns || rowCount > kMaxRows || (columns == 0 && rowCount > 0) || texts * 4 > in.Left())
        return false;
    WorkbookTable table;
    // These reads are not checked one by one: a failed read leaves m_ok false, and AtEnd below
    // then rejects the table.
    in.Text(&table.sheet);
    table.headings.resize(columns);
    for (std::string& h : table.headings)
        in.Text(&h);
    table.rows.resize(rowCount);
    for (std::vector<std::string>& row : table.rows) {
        row.resize(columns);
        for (std::string& cell : row)
            in.Text(&cell);
    }
    if (!in.AtEnd())
        return false;
    *pTable = std::move(table);
    return true;
}

std::string WorkbookPartPath(const std::string& path, long pid)
{
    const size_t slash = path.rfind('/');
    // A path at the root keeps an empty folder, so the result starts with a single slash:
    // "/a.xlsx" with pid 42 gives "/.a.xlsx.42.part", and "a.xlsx" gives "./.a.xlsx.42.part".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // A path ending in a slash names no file.
    if (name.empty())
        return std::string();
    return folder + "/." + name + "." + std::to_string(pid) + ".part";
}
