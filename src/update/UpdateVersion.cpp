#include "update/UpdateVersion.h"

namespace {
// The Linux builds are published in their own folder beside the other systems'.
const char kArchiveFolder[] = "/software/QuandrellKV7/Linux/";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

namespace UpdateVersion {

std::optional<double> ReadNumber(const QByteArray &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == ' ' || text.at(i) == '\t'))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    const qsizetype wholeDigits = i - start;
    qsizetype end = i;
    if (i < text.size() && text.at(i) == '.') {
        qsizetype j = i + 1;
        while (j < text.size() && isDigit(text.at(j)))
            ++j;
        if (j > i + 1 || wholeDigits > 0)
            end = j;
    }
    if (end == start || (wholeDigits == 0 && end == start + 1))
        return std::nullopt;
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool IsNewer(double number)
{
    return number > VersionCode;
}

bool NamesAnArchive(const QByteArray &text)
{
    if (text.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        if (!isDigit(text.at(i)))
            return false;
    }
    return true;
}

QByteArray LeadingDigits(const QByteArray &text)
{
    qsizetype end = 0;
    while (end < text.size() && isDigit(text.at(end)))
        ++end;
    return text.left(end);
}

QString ArchivePath(const QByteArray &text)
{
    return QLatin1String(kArchiveFolder) + QLatin1String("Quandrell%20KV7%20") + QLatin1String(text.left(6))
        + QLatin1String(".zip");
}

QString SignaturePath(const QByteArray &text)
{
    return ArchivePath(text) + QLatin1String(".sig");
}

QString LocalArchiveName(const QByteArray &text)
{
    return QLatin1String("QDKV7") + QLatin1String(text.mid(2, 4)) + QLatin1String(text.left(2))
        + QLatin1String(".zip");
}

} // namespace UpdateVersion
