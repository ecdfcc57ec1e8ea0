#pragma once
#include <QByteArray>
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

// Puts every replaced value back.
void ResetForTests();

} // namespace UpdateSettings
