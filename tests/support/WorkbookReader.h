// Reads back a workbook the program wrote: the first sheet's name and its text cells by
// reference ("A1"), from the workbook's XML (through the machine's unzip). Enough for the
// sheets the parameter table writes: text cells only, shared strings.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstring>
#include <map>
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
    const QString book = QString::fromStdString(WorkbookPart(path, "xl/workbook.xml"));
    const QRegularExpressionMatch name = QRegularExpression("<sheet name=\"([^\"]*)\"").match(book);
    if (name.hasMatch())
        sheet.name = WorkbookXmlText(name.captured(1).toStdString());
    std::vector<std::string> shared;
    const QString strings = QString::fromStdString(WorkbookPart(path, "xl/sharedStrings.xml"));
    const QRegularExpression text("<t[^>]*>(.*)</t>");
    for (auto it = QRegularExpression("<si>(.*?)</si>").globalMatch(strings); it.hasNext();) {
        const QRegularExpressionMatch t = text.match(it.next().captured(1));
        shared.push_back(t.hasMatch() ? WorkbookXmlText(t.captured(1).toStdString()) : "");
    }
    const QString xml = QString::fromStdString(WorkbookPart(path, "xl/worksheets/sheet1.xml"));
    const QRegularExpression cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>");
    for (auto it = cell.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch c = it.next();
        const size_t index = c.captured(2).toULong();
        sheet.cells[c.captured(1).toStdString()] = index < shared.size() ? shared[index] : "?";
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
