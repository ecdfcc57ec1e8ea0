/*
 * Keeps the file types in a list, in creation order, beside four shared slots that point at the
 * same objects. _Initialize fills both, while ByName and NameFilter search only the list, so they
 * find nothing before it runs or after Release.
 */
#include "app/Files.h"

#include <QList>

namespace {
QList<std::shared_ptr<FileType>> &registry()
{
    static QList<std::shared_ptr<FileType>> types;
    return types;
}

std::shared_ptr<FileType> makeType(const char *name, const char *ext, const char *type, const char *creator)
{
    auto t = std::make_shared<FileType>();
    t->Name = QString::fromLatin1(name);
    t->Extensions = QString::fromLatin1(ext);
    t->MacType = QString::fromLatin1(type);
    t->MacCreator = QString::fromLatin1(creator);
    registry().append(t);
    return t;
}
} // namespace

namespace Files {

void _Initialize()
{
    // Without this, a repeated call would leave the old entries in front, and ByName returns the
    // first match.
    registry().clear();
    pHexType = makeType("HexType", ".hex", "????", "????");
    pPreferenceFile = makeType("Preference File", "", "pref", "Kzqe");
    pCalibration = makeType("Calibration", ".kv7", "kv7c", "Qkv7");
    pBinType = makeType("BinType", ".bin", "????", "????");
}

void Release()
{
    pHexType.reset();
    pPreferenceFile.reset();
    pCalibration.reset();
    pBinType.reset();
    // The list holds its own reference to each type, so resetting the slots alone would not free
    // them.
    registry().clear();
}

std::shared_ptr<FileType> ByName(const QString &name)
{
    for (const auto &t : registry()) {
        if (t->Name == name)
            return t;
    }
    return nullptr;
}

QString NameFilter(const QString &name)
{
    const auto t = ByName(name);
    if (!t)
        return QString();
    // A type without an extension keeps its own name in the filter: "Preference File" gives
    // "Preference File (*)".
    if (t->Extensions.isEmpty())
        return QStringLiteral("%1 (*)").arg(t->Name);
    return QStringLiteral("%1 (*%2)").arg(t->Name, t->Extensions);
}

} // namespace Files
