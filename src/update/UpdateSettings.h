#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <QUrl>

#include <functional>

// Where updates come from and what they replace. Each value has its build or
// system default; tests replace them so nothing reaches the real server, key or
// executable.
namespace UpdateSettings {

// host[:port] of the web server: the environment variable KV7_UPDATE_HOST when
// set, else the build setting.
QString HostSpec();
// Plain HTTP URL of a server path (already percent-encoded) on that host.
QUrl UrlFor(const QString &path);
// True when the host is this computer (127.0.0.0/8, ::1, "localhost").
bool HostIsLoopback();

// Whether to try the network at all. Only a definite "disconnected" answer of
// the system counts as no network; no answer, an unknown state or no backend
// count as online. A host on loopback needs no network.
bool NetworkAvailable();
void SetNetworkSourceForTests(std::function<bool()> online);

// The raw Ed25519 public key that update archives must be signed with; empty
// when the program was built without one (then every update is refused).
QByteArray PublicKey();
void SetPublicKeyHexForTests(const QString &hex);

// The program's own executable file, which an update replaces.
QString RunningCopy();
void SetRunningCopyForTests(const QString &path);

// Bounds on every transfer, so a hostile or broken server can neither fill the
// memory or the disk nor keep a request pending for good. Tests shrink them.
// The version file: only its first bytes are kept (the number comes first).
qint64 VersionFileCap();
void SetVersionFileCapForTests(qint64 bytes);
// The archive: a larger one is refused (the build setting KV7_UPDATE_ARCHIVE_CAP).
qint64 ArchiveCap();
void SetArchiveCapForTests(qint64 bytes);
// A version check or signature fetch ends after this long in all.
int PageDeadlineMs();
void SetPageDeadlineForTests(int milliseconds);
// An archive download ends when it delivers fewer than StallBytes() within
// StallWindowMs().
int StallWindowMs();
qint64 StallBytes();
void SetStallForTests(int windowMilliseconds, qint64 bytes);

// Moves an old copy to the user's Trash; true when it is gone from its place
// and lies in a Trash folder (see Trash::Move).
// The start-up clean-up and the installation share it.
bool MoveToTrash(const QString &path);
void SetTrashForTests(std::function<bool(const QString &path)> trash);

// Puts every replaced value back.
void ResetForTests();

} // namespace UpdateSettings
