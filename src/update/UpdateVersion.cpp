/*
 * Byte rules that turn the version text into a comparison, two server paths and a local file name.
 * ArchivePath and LocalArchiveName cut at fixed offsets without looking, so NamesAnArchive has to
 * hold first; IsNewer takes the output of LeadingDigits.
 */
#include "update/UpdateVersion.h"

namespace {
// The Linux builds are published in their own folder beside the other systems'.
const char kArchiveFolder[] = "/software/QuandrellKV7/Linux/";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

namespace UpdateVersion {

bool IsNewer(const QByteArray &digits)
{
    qsizetype first = 0;
    // Stops before the last digit, so "000" keeps one "0". "01303280" becomes "1303280", equal to
    // the program's own number and so not newer.
    while (first < digits.size() - 1 && digits.at(first) == '0')
        ++first;
    const QByteArray number = digits.mid(first);
    const QByteArray own(VersionCode);
    if (number.size() != own.size())
        return number.size() > own.size();
    // Same length, digits only: byte order is number order.
    return number > own;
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
    // "130328" gives "QDKV7" + "0328" + "13" + ".zip".
    return QLatin1String("QDKV7") + QLatin1String(text.mid(2, 4)) + QLatin1String(text.left(2))
        + QLatin1String(".zip");
}

} // namespace UpdateVersion
