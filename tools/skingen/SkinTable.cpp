/*
 * Reads the skin table into SkinEntry records. ReadSkinTable goes through the file line by line,
 * skips blank and comment lines, and passes each remaining line to ParseSkinLine. It also rejects
 * a type and id pair that repeats. ParseSkinLine splits the line with Tokenize, then checks the
 * type, id, size and options in that order, stopping at the first failure with a message in error.
 */
#include "SkinTable.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Splits at blanks outside double quotes; a # outside quotes starts a comment.
bool Tokenize(const QString& text, QStringList& tokens, QString* error)
{
    QString cur;
    bool quoted = false;
    // any marks that a token has begun, so a lone pair of quotes, as in text="", still yields a
    // token while runs of blanks yield none.
    bool any = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            // Quote marks are dropped and may sit mid-token: a"b c"d gives the single token ab cd.
            quoted = !quoted;
            any = true;
        } else if (!quoted && c == QLatin1Char('#')) {
            break;
        } else if (!quoted && c.isSpace()) {
            if (any)
                tokens << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (quoted) {
        *error = QStringLiteral("unclosed quote");
        return false;
    }
    if (any)
        tokens << cur;
    return true;
}

}  // namespace

bool ParseSkinLine(const QString& text, SkinEntry& entry, QString* error)
{
    QStringList tokens;
    if (!Tokenize(text, tokens, error))
        return false;
    if (tokens.size() < 4) {
        *error = QStringLiteral("expected: type id WxH style [key=value ...]");
        return false;
    }
    // Lowered before the check, so PNG is accepted; the message shows the token as written.
    entry.type = tokens[0].toLower();
    if (entry.type != QLatin1String("bitmap") && entry.type != QLatin1String("png") &&
        entry.type != QLatin1String("cursor") && entry.type != QLatin1String("icon")) {
        *error = QStringLiteral("unknown type \"%1\"").arg(tokens[0]);
        return false;
    }
    bool ok = false;
    entry.id = tokens[1].toUInt(&ok);
    if (!ok || entry.id == 0) {
        *error = QStringLiteral("bad id \"%1\"").arg(tokens[1]);
        return false;
    }
    static const QRegularExpression sizeRe(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto m = sizeRe.match(tokens[2]);
    // Digits only; a number too large for int reads as 0 and fails the positive test, like 0x16.
    if (!m.hasMatch() || m.captured(1).toInt() <= 0 || m.captured(2).toInt() <= 0) {
        *error = QStringLiteral("bad size \"%1\"").arg(tokens[2]);
        return false;
    }
    entry.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    entry.style = tokens[3];
    entry.options.clear();
    for (int i = 4; i < tokens.size(); ++i) {
        const int eq = int(tokens[i].indexOf(QLatin1Char('=')));
        // -1 means no '=', 0 an empty key; the value may be empty and keeps later '=' signs, so
        // a=b=c sets a to b=c, and a repeated key keeps its last value.
        if (eq <= 0) {
            *error = QStringLiteral("option \"%1\" is not key=value").arg(tokens[i]);
            return false;
        }
        entry.options.insert(tokens[i].left(eq), tokens[i].mid(eq + 1));
    }
    return true;
}

bool ReadSkinTable(const QString& path, std::vector<SkinEntry>& entries, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: cannot open").arg(path);
        return false;
    }
    QSet<QString> seen;
    int lineNo = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        SkinEntry e;
        QString why;
        if (!ParseSkinLine(line, e, &why)) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(why);
            return false;
        }
        e.line = lineNo;
        // Ids are unique per type only: bitmap 5 and png 5 may both appear.
        const QString key = e.type + QLatin1Char(' ') + QString::number(e.id);
        if (seen.contains(key)) {
            *error = QStringLiteral("%1:%2: %3 appears twice").arg(path).arg(lineNo).arg(key);
            return false;
        }
        seen.insert(key);
        // entries is only appended to, so a later failure leaves earlier lines in it.
        entries.push_back(e);
    }
    return true;
}
