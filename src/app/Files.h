#pragma once
#include <QString>

#include <memory>

// The program's registered file types. Dialogs and file creation select a type by
// its name; on this platform only the extension matters (the four-character codes
// are kept for completeness).
struct FileType
{
    QString Name;
    QString Extensions;  // with the leading point; empty for none
    QString MacType;
    QString MacCreator;
};

namespace Files {

inline std::shared_ptr<FileType> pHexType;
inline std::shared_ptr<FileType> pPreferenceFile;
inline std::shared_ptr<FileType> pCalibration;
inline std::shared_ptr<FileType> pBinType;

// Creates and registers the four types, in the order HexType, Preference File,
// Calibration, BinType. Called once at start-up.
void _Initialize();
// Empties the four slots, in registration order (end of the run).
void Release();

// The registered type of that name, or nullptr.
std::shared_ptr<FileType> ByName(const QString &name);
// A file dialog filter for the registered type of that name, such as
// "Calibration (*.kv7)"; "All files (*)" for a type without an extension and an
// empty string for an unknown type.
QString NameFilter(const QString &name);

} // namespace Files
