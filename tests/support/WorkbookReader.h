// Reads back a workbook the program wrote: the first sheet's name and its text cells by
// reference ("A1"), from the workbook's XML (through the machine's unzip). Enough for the
// sheets the parameter table writes: text cells only, shared strings.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

struct WorkbookSheet {
    std::string name;
    std::map<std::string, std::string> cells;
};

// One part of the workbook's zip file; empty when it is not there.
inline std::string WorkbookPart(const std::string& path, const char* part)
{
    QProcess p;
    p.start("unzip", {"-p", QString::fromStdString(path), part});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::string();
    return p.readAllStandardOutput().toStdString();
}

inline std::string WorkbookXmlText(std::string s)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::strlen(from), to);
    return s;
}

inline WorkbookSheet ReadWorkbook(const std::string& path)
{
    WorkbookSheet sheet;
    const std::string book = WorkbookPart(path, "xl/workbook.xml");
    std::smatch m;
    if (std::regex_search(book, m, std::regex("<sheet name=\"([^\"]*)\"")))
        sheet.name = WorkbookXmlText(m[1]);
    std::vector<std::string> shared;
    const std::string strings = WorkbookPart(path, "xl/sharedStrings.xml");
    const std::regex si("<si>(.*?)</si>");
    for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si); it != std::sregex_iterator(); ++it) {
        std::string t = (*it)[1];
        std::smatch tm;
        shared.push_back(std::regex_search(t, tm, std::regex("<t[^>]*>(.*)</t>")) ? WorkbookXmlText(tm[1]) : "");
    }
    const std::string xml = WorkbookPart(path, "xl/worksheets/sheet1.xml");
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
        const size_t index = std::stoul((*it)[2]);
        sheet.cells[(*it)[1]] = index < shared.size() ? shared[index] : "?";
    }
    return sheet;
}

// The reference of a cell counted from 0: (0, 0) is "A1".
inline std::string CellRef(int row, int col)
{
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}
